-- Data at its limits, loaded on top of the fixture into a cluster of its own
-- (tests/limits/load_limits.sh), for company 4 and its production line 40
-- only, so the fixture's rows of companies 1 to 3 never mix in:
--
-- * texts at their columns' maximum: company name (100), city (60), line
--   (60), chamber (60), customer (100, words), product (100, one unbroken
--   word of W), destination sigla (10), description (200) and class (20),
--   classification result (20), 30 invoices of 9 digits on one order, a
--   conformity list longer than the 100 characters the report keeps;
-- * the largest numbers the columns hold: order number 9999999999, product
--   code 99999999, chamber 9999, ear tag 999999999999999, day 999999;
-- * one group of 900 pieces (one order, one day, one product): pages of it;
-- * weights 999999999.999, -999999999.999, -0.001, 0, 0.001 on one order;
-- * the year's turn: slaughter on 30 and 31 December 2025, shipping on 31
--   December 2025 and 1 and 2 January 2026, a loading at 23:59:59 of
--   31 December for an order invoiced on 1 January;
-- * nulls: an order without invoicing date, packing list or invoice; a
--   carcass without day number, ear tag, classification result, chamber,
--   destination sigla or class, conformity;
-- * 2000 orders shipped on 2 January 2026, one piece each.
--
-- Piece keys (lote_entrada, quarteio, item_pedido_lote) equal their label
-- (numero_caixa); entry weight equals shipped weight, so the printed weight
-- is the same whichever of the two the report shows.

INSERT INTO karvo_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, cidade, uf, sif, logotipo)
VALUES (4, left('FRIGORÍFICO DOS LIMITES ' || repeat('INDÚSTRIA E COMÉRCIO DE CARNES ', 4), 100), 'LIMITES',
        '99.999.999/9999-99', left(repeat('SÃO JOSÉ DO RIO DAS CARNES ', 3), 60), 'XX', 4444, NULL);

INSERT INTO karvo.usuario_empresa (usuario, codigo_empresa) VALUES ('karvo_app', 4);
INSERT INTO karvo_pec.parametros (codigo_empresa, utiliza_desclassificacao_banda, data_emissao_relatorio)
VALUES (4, 0, 1);

INSERT INTO karvo_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, sif, local_producao)
VALUES (40, 4, left('ABATE E QUARTEIO DE BOVINOS ' || repeat('LINHA LONGA ', 5), 60), 1, 'M', NULL, NULL);

INSERT INTO karvo_mat.camara (id_camara, codigo_empresa, codigo_camara, numero_camara, descricao)
VALUES (40, 4, 999999, 9999, left(repeat('CÂMARA DE RESFRIAMENTO ', 3), 60));
INSERT INTO karvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, descricao)
VALUES (40, 40, 'TRILHO 40'), (41, NULL, 'PLATAFORMA SEM CÂMARA');

INSERT INTO karvo_pec.destino_abate
    (id_destino_abate, sigla, descricao, ativo, classificacao_rastreabilidade)
VALUES (40, 'ABCDEFGHIJ', left(repeat('HABILITAÇÃO ESPECIAL PARA EXPORTAÇÃO ', 6), 200), 1, 'CLASSIFICAÇÃO LONGA!'),
       (41, NULL, 'SEM SIGLA NEM CLASSE', 1, NULL);

INSERT INTO karvo_fin.cliente (codigo_cliente, razao_social, cnpj_cpf, cidade, uf)
VALUES (99999999, left('ATACADÃO ' || repeat('DISTRIBUIDORA DE CARNES E DERIVADOS ', 3), 100), NULL, NULL, NULL),
       (40, 'CLIENTE DOS LIMITES', NULL, NULL, NULL);

INSERT INTO karvo_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, ativo)
VALUES (40, 99999999, repeat('W', 100), 1001, 1),
       (41, 99999998, 'DIANTEIRO DOS LIMITES', 1003, 1);

INSERT INTO karvo_pec.lote_abate (id_lote_abate, codigo_empresa, data_abate, sequencia, id_destino_abate)
VALUES (40001, 4, DATE '2025-12-30', 9999, 40),
       (40002, 4, DATE '2025-12-31', 1, 41);
INSERT INTO karvo_pec.dia (id_dia, codigo_empresa, data_abate, numero_dia)
VALUES (40001, 4, DATE '2025-12-30', 999999);

INSERT INTO karvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo)
VALUES (40001, 4, DATE '2025-12-31', 'ZZZ9Z99');

-- Orders: 40001 the long group, 40002 the extreme weights, 40003 the nulls,
-- 41000..42999 the busy day.
INSERT INTO karvo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, data_pedido, data_faturamento,
     sequencial_romaneio)
VALUES (40001, 4, 9999999999, 99999999, DATE '2025-12-20', DATE '2025-12-31', 40001),
       (40002, 4, 40002, 40, DATE '2025-12-20', DATE '2026-01-01', NULL),
       (40003, 4, 40003, 40, DATE '2025-12-20', NULL, NULL);
INSERT INTO karvo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, data_pedido, data_faturamento,
     sequencial_romaneio)
SELECT 41000 + k, 4, 41000 + k, 40, DATE '2025-12-30', DATE '2026-01-02', NULL
  FROM generate_series(0, 1999) AS k;

INSERT INTO karvo_ven.nota_saida
    (id_nota_saida, codigo_empresa, numero_nota, serie, data_emissao, sequencial_pedido, situacao)
SELECT 40000 + k, 4, 999999970 + k, '1', DATE '2025-12-31', 40001, 'N'
  FROM generate_series(0, 29) AS k;

INSERT INTO karvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
VALUES (400011, 40001, 40, 900), (400021, 40002, 40, 8), (400031, 40003, 41, 1);
INSERT INTO karvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade)
SELECT (41000 + k) * 10 + 1, 41000 + k, 41, 1 FROM generate_series(0, 1999) AS k;

-- Carcasses: 4000001..4000450 the long group (lot 40001, day 999999,
-- chamber 40); 4001001..4001008 the weights; 4002001 the nulls;
-- 4010000..4011999 the busy day.
INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate, numero_brinco,
     numero_sisbov, resultado_classificacao, id_endereco_almoxarifado)
SELECT 4000000 + n, 4, 40001, 40001, DATE '2025-12-30', n, 999999999999999, '999999999999999',
       'RESULTADO LONGO 2020', 40
  FROM generate_series(1, 450) AS n;
INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate, numero_brinco,
     resultado_classificacao, id_endereco_almoxarifado)
SELECT 4001000 + n, 4, 40002, NULL, DATE '2025-12-31', n, 7000 + n, 'A', 40
  FROM generate_series(1, 8) AS n;
INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate, numero_brinco,
     resultado_classificacao, id_endereco_almoxarifado)
VALUES (4002001, 4, 40002, NULL, DATE '2025-12-31', 999999, NULL, NULL, 41);
INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate, numero_brinco,
     resultado_classificacao, id_endereco_almoxarifado)
SELECT 4010000 + k, 4, 40002, NULL, DATE '2025-12-31', 1000 + k, 8000 + k, 'B', 40
  FROM generate_series(0, 1999) AS k;

CREATE TEMPORARY TABLE peca_limite (
    id            numeric(12) PRIMARY KEY,
    carcaca       numeric(12),
    banda         numeric(1),
    item_pedido   numeric(12),
    produto       numeric(8),
    peso          numeric(12,3),
    carregamento  timestamp(0)
);

-- The long group: both hind quarters of each carcass (heavy ones, 115 to
-- 135 kg, so that the destination's legend line passes 100,000 kg), loaded
-- through the last day of 2025.
INSERT INTO peca_limite
SELECT (4000000 + n) * 10 + (b - 1) * 3 + 1, 4000000 + n, b, 400011, 40,
       115 + ((n * 7 + b * 3) % 200) / 10.0,
       TIMESTAMP '2025-12-31 05:00:00' + ((n * 2 + b) * 40) * INTERVAL '1 second'
  FROM generate_series(1, 450) AS n, generate_series(1, 2) AS b;

-- The extreme weights, one hind quarter each; the last one loaded in the
-- last second of 2025 for an order invoiced on 1 January 2026.
INSERT INTO peca_limite
SELECT (4001000 + n) * 10 + 1, 4001000 + n, 1, 400021, 40, w.peso,
       CASE WHEN n = 8 THEN TIMESTAMP '2025-12-31 23:59:59'
            ELSE TIMESTAMP '2026-01-01 00:00:00' + n * INTERVAL '1 second' END
  FROM (VALUES (1, 999999999.999), (2, 999999999.999), (3, -999999999.999), (4, -0.001),
               (5, 0.000), (6, 0.001), (7, 123456789.123), (8, 0.500)) AS w(n, peso);

-- The nulls: a fore quarter, side B.
INSERT INTO peca_limite VALUES (40020016, 4002001, 2, 400031, 41, 48.250, TIMESTAMP '2026-01-02 05:00:00');

-- The busy day: one fore quarter per order.
INSERT INTO peca_limite
SELECT (4010000 + k) * 10 + 3, 4010000 + k, 1, (41000 + k) * 10 + 1, 41, 45 + (k % 100) / 10.0,
       TIMESTAMP '2026-01-02 06:00:00' + k * 10 * INTERVAL '1 second'
  FROM generate_series(0, 1999) AS k;

INSERT INTO karvo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, data_movimentacao)
SELECT id, item_pedido, produto, peso, carregamento FROM peca_limite;

INSERT INTO karvo_pcp.lote_entrada
    (id_lote_entrada, codigo_empresa, numero_caixa, data_entrada, peso, id_item_pedido_lote)
SELECT id, 4, id, TIMESTAMP '2025-12-30 20:00:00', peso, id FROM peca_limite;

INSERT INTO karvo_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda, data_quarteio)
SELECT id, carcaca, id, banda, TIMESTAMP '2025-12-30 20:00:00' FROM peca_limite;

DROP TABLE peca_limite;

-- Conformity: the long group's carcasses are fit for destination 40; the
-- first one for six destinations, more than the 100 characters kept.
INSERT INTO karvo_pec.conformidade_destino (id_conformidade_destino, id_registro_abate, banda, id_destino_abate)
SELECT 4000000 + n, 4000000 + n, 'AB', 40 FROM generate_series(1, 450) AS n;
INSERT INTO karvo_pec.conformidade_destino (id_conformidade_destino, id_registro_abate, banda, id_destino_abate)
VALUES (4000901, 4000001, 'AB', 1), (4000902, 4000001, 'AB', 2), (4000903, 4000001, 'AB', 3),
       (4000904, 4000001, 'AB', 5), (4000905, 4000001, 'AB', 6);

ANALYZE;
