-- The small, hand-checkable movement data set (scripts/db start --fixture):
-- slaughter of 2 and 3 March 2026, quarters received on 27 February, orders
-- shipped on 4, 5 and 6 March. README.md lists what it holds.
--
-- Piece keys: carcass key * 10 + (side - 1) * 3 + cut, cut 1 = hind quarter,
-- 2 = ponta de agulha, 3 = fore quarter; so 10011..10013 are side A of
-- carcass 1001 and 10014..10016 its side B. The stock entry (lote_entrada),
-- the quartering record (quarteio) and the loading record (item_pedido_lote)
-- of a piece all carry the piece key; the label (numero_caixa) is
-- 1000000 + piece key.

INSERT INTO karvo_pec.lote_abate (id_lote_abate, codigo_empresa, data_abate, sequencia, id_destino_abate)
VALUES (1, 1, DATE '2026-03-02', 1, 3),
       (2, 1, DATE '2026-03-02', 2, 1),
       (3, 1, DATE '2026-03-03', 1, 2),
       (4, 2, DATE '2026-03-02', 1, 3);

INSERT INTO karvo_pec.dia (id_dia, codigo_empresa, data_abate, numero_dia)
VALUES (1, 1, DATE '2026-03-02', 501),
       (2, 1, DATE '2026-03-02', 503),
       (3, 1, DATE '2026-03-03', 511),
       (4, 1, DATE '2026-03-03', 512);

-- 1001..1005: own slaughter of company 1; 1101, 1102: carcasses of another
-- plant received as quarters (no lot, no day number); 2001: company 2.
INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate,
     numero_brinco, numero_sisbov, resultado_classificacao, peso_banda_a, peso_banda_b,
     id_endereco_almoxarifado, id_endereco_almoxarifado_b, procedencia_final, procedencia_final_b)
VALUES
    (1001, 1, 1,    1,    DATE '2026-03-02', 1, 76001, '105500000000011', 'A',  137.900, 136.300, 1, NULL, NULL, NULL),
    (1002, 1, 1,    NULL, DATE '2026-03-02', 2, 76002, '105500000000028', 'B',  130.000, 130.600, 1, 2,    1,    2),
    (1003, 1, 2,    2,    DATE '2026-03-02', 3, 76003, NULL,              'A',  141.400, 140.500, 4, NULL, NULL, NULL),
    (1004, 1, 3,    3,    DATE '2026-03-03', 1, 76004, '105500000000035', 'C',  134.000, 134.900, 2, 3,    NULL, NULL),
    (1005, 1, 3,    4,    DATE '2026-03-03', 2, 76005, '105500000000042', 'A',  143.500, 142.500, 3, NULL, NULL, NULL),
    (1101, 1, NULL, NULL, DATE '2026-02-27', 1, 88101, NULL,              NULL, NULL,    NULL,    3, NULL, NULL, NULL),
    (1102, 1, NULL, NULL, DATE '2026-02-27', 2, 88102, NULL,              'B',  NULL,    NULL,    3, NULL, NULL, NULL),
    (2001, 2, 4,    NULL, DATE '2026-03-02', 1, 77001, NULL,              'A',  126.600, 125.000, 5, NULL, NULL, NULL);

-- Reception 1 carries its destination (LG); reception 2 has none, so its
-- pieces take the destination of their stock entry (MERCADO INTERNO).
INSERT INTO karvo_ven.recepcao_produto
    (id_recepcao_produto, codigo_empresa, data_recepcao, numero_nota_entrada, id_destino_abate)
VALUES (1, 1, DATE '2026-02-28', 71501, 3),
       (2, 1, DATE '2026-02-28', 71502, NULL);

INSERT INTO karvo_ven.item_recepcao_produto
    (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, sif, peso)
VALUES (1, 1, 1, 2222, 121.600),
       (2, 2, 3, 3333, 48.800);

INSERT INTO karvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo)
VALUES (15, 1, DATE '2026-03-04', 'KRV1A15'),
       (16, 1, DATE '2026-03-06', 'KRV1A16'),
       (17, 2, DATE '2026-03-05', 'KRV2B17'),
       (18, 1, DATE '2026-03-05', 'KRV1A18');

-- Order 3 has no packing list; order 4 has no invoice; order 5 (packing
-- list 18) loaded no quarter.
INSERT INTO karvo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, data_pedido,
     data_faturamento, sequencial_romaneio)
VALUES (1, 1, 9001, 100, DATE '2026-03-01', DATE '2026-03-04', 15),
       (2, 1, 9002, 101, DATE '2026-03-02', DATE '2026-03-04', 15),
       (3, 1, 9003, 102, DATE '2026-03-02', DATE '2026-03-05', NULL),
       (4, 1, 9004, 100, DATE '2026-03-03', DATE '2026-03-06', 16),
       (5, 1, 9005, 103, DATE '2026-03-03', DATE '2026-03-05', 18),
       (6, 2, 9501, 101, DATE '2026-03-02', DATE '2026-03-05', 17);

-- Order 1: two valid invoices and a cancelled one.
INSERT INTO karvo_ven.nota_saida
    (id_nota_saida, codigo_empresa, numero_nota, serie, data_emissao, sequencial_pedido, situacao)
VALUES (1, 1, 2999, '1', DATE '2026-03-04', 1, 'C'),
       (2, 1, 3002, '1', DATE '2026-03-04', 1, 'N'),
       (3, 1, 3001, '1', DATE '2026-03-04', 1, 'N'),
       (4, 1, 3003, '1', DATE '2026-03-04', 2, 'N'),
       (5, 1, 3004, '1', DATE '2026-03-05', 3, 'N'),
       (6, 1, 3005, '1', DATE '2026-03-05', 5, 'N'),
       (7, 2, 4001, '1', DATE '2026-03-05', 6, 'N');

INSERT INTO karvo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, preco_unitario)
VALUES (11, 1, 1, 3, 21.90), (12, 1, 3, 3, 17.40), (13, 1, 2, 2, 15.80),
       (21, 2, 5, 1, 22.50), (22, 2, 2, 2, 15.80),
       (31, 3, 1, 3, 21.90), (32, 3, 3, 3, 17.40), (33, 3, 4, 1, 19.00), (34, 3, 6, 1, 14.00),
       (41, 4, 3, 3, 17.40), (42, 4, 1, 3, 21.90),
       (51, 5, 4, 2, 19.00),
       (61, 6, 1, 2, 21.50), (62, 6, 3, 2, 17.10);

-- Every piece: company, carcass, side, entry moment, entry weight, origin SIF,
-- destination of the entry, reception item; and, for the loaded ones, the
-- order item, shipped weight and loading moment.
CREATE TEMPORARY TABLE peca (
    id              numeric(12) PRIMARY KEY,
    empresa         numeric(4),
    carcaca         numeric(12),
    banda           numeric(1),
    entrada         timestamp(0),
    peso_entrada    numeric(12,3),
    codigo_sif      numeric(5),
    procedencia     numeric(6),
    item_recepcao   numeric(12),
    item_pedido     numeric(12),
    peso_expedido   numeric(12,3),
    carregamento    timestamp(0)
);

INSERT INTO peca VALUES
    (10011, 1, 1001, 1, '2026-03-03 02:00', 62.400, NULL, NULL, NULL, 11, 62.100, '2026-03-03 22:10:00'),
    (10012, 1, 1001, 1, '2026-03-03 02:00', 25.300, NULL, NULL, NULL, 13, 25.150, '2026-03-04 06:05:00'),
    (10013, 1, 1001, 1, '2026-03-03 02:00', 50.200, NULL, NULL, NULL, 12, 49.900, '2026-03-04 06:10:00'),
    (10014, 1, 1001, 2, '2026-03-03 02:00', 61.800, NULL, NULL, NULL, 11, 61.500, '2026-03-03 22:12:00'),
    (10015, 1, 1001, 2, '2026-03-03 02:00', 24.900, NULL, NULL, NULL, 13, 24.750, '2026-03-04 06:06:00'),
    (10016, 1, 1001, 2, '2026-03-03 02:00', 49.600, NULL, NULL, NULL, 12, 49.300, '2026-03-04 06:11:00'),
    (10021, 1, 1002, 1, '2026-03-03 02:05', 58.700, NULL, NULL, NULL, 21, 58.400, '2026-03-04 07:00:00'),
    (10022, 1, 1002, 1, '2026-03-03 02:05', 23.800, NULL, NULL, NULL, 22, 23.650, '2026-03-04 07:05:00'),
    (10023, 1, 1002, 1, '2026-03-03 02:05', 47.500, NULL, NULL, NULL, 12, 47.200, '2026-03-04 06:12:00'),
    (10024, 1, 1002, 2, '2026-03-03 02:05', 59.100, NULL, NULL, NULL, 31, 58.800, '2026-03-05 05:30:00'),
    (10025, 1, 1002, 2, '2026-03-03 02:05', 23.600, NULL, NULL, NULL, 22, 23.450, '2026-03-04 07:06:00'),
    (10026, 1, 1002, 2, '2026-03-03 02:05', 47.900, NULL, NULL, NULL, 32, 47.600, '2026-03-05 05:35:00'),
    (10031, 1, 1003, 1, '2026-03-03 02:10', 64.000, NULL, NULL, NULL, 31, 63.700, '2026-03-05 05:31:00'),
    (10032, 1, 1003, 1, '2026-03-03 02:10', 26.100, NULL, NULL, NULL, NULL, NULL, NULL),
    (10033, 1, 1003, 1, '2026-03-03 02:10', 51.300, NULL, NULL, NULL, 32, 51.000, '2026-03-05 05:36:00'),
    (10034, 1, 1003, 2, '2026-03-03 02:10', 63.500, NULL, NULL, NULL, 33, 63.200, '2026-03-05 05:40:00'),
    (10035, 1, 1003, 2, '2026-03-03 02:10', 25.900, NULL, NULL, NULL, 34, 25.750, '2026-03-05 05:41:00'),
    (10036, 1, 1003, 2, '2026-03-03 02:10', 51.100, NULL, NULL, NULL, 41, 50.800, '2026-03-06 08:00:00'),
    (10041, 1, 1004, 1, '2026-03-04 02:00', 60.500, NULL, NULL, NULL, 42, 60.200, '2026-03-06 08:01:00'),
    (10042, 1, 1004, 1, '2026-03-04 02:00', 24.500, NULL, NULL, NULL, NULL, NULL, NULL),
    (10043, 1, 1004, 1, '2026-03-04 02:00', 49.000, NULL, NULL, NULL, 41, 48.700, '2026-03-06 08:02:00'),
    (10044, 1, 1004, 2, '2026-03-04 02:00', 60.900, NULL, NULL, NULL, 42, 60.600, '2026-03-05 23:50:00'),
    (10045, 1, 1004, 2, '2026-03-04 02:00', 24.700, NULL, NULL, NULL, NULL, NULL, NULL),
    (10046, 1, 1004, 2, '2026-03-04 02:00', 49.300, NULL, NULL, NULL, 41, 49.000, '2026-03-06 08:03:00'),
    (10051, 1, 1005, 1, '2026-03-04 02:05', 65.200, NULL, NULL, NULL, 11, 64.900, '2026-03-04 06:00:00'),
    (10052, 1, 1005, 1, '2026-03-04 02:05', 26.300, NULL, NULL, NULL, NULL, NULL, NULL),
    (10053, 1, 1005, 1, '2026-03-04 02:05', 52.000, NULL, NULL, NULL, NULL, NULL, NULL),
    (10054, 1, 1005, 2, '2026-03-04 02:05', 64.800, NULL, NULL, NULL, NULL, NULL, NULL),
    (10055, 1, 1005, 2, '2026-03-04 02:05', 26.000, NULL, NULL, NULL, NULL, NULL, NULL),
    (10056, 1, 1005, 2, '2026-03-04 02:05', 51.700, NULL, NULL, NULL, NULL, NULL, NULL),
    (11011, 1, 1101, 1, '2026-02-28 10:00', 61.000, 2222, 3,    1,    31, 60.800, '2026-03-05 05:50:00'),
    (11014, 1, 1101, 2, '2026-02-28 10:00', 60.600, 2222, 3,    1,    42, 60.400, '2026-03-06 08:10:00'),
    (11023, 1, 1102, 1, '2026-02-28 10:05', 48.800, 3333, 5,    2,    32, 48.600, '2026-03-05 05:52:00'),
    (20011, 2, 2001, 1, '2026-03-03 03:00', 57.000, NULL, NULL, NULL, 61, 56.700, '2026-03-05 09:00:00'),
    (20012, 2, 2001, 1, '2026-03-03 03:00', 23.000, NULL, NULL, NULL, NULL, NULL, NULL),
    (20013, 2, 2001, 1, '2026-03-03 03:00', 46.000, NULL, NULL, NULL, 62, 45.700, '2026-03-05 09:01:00'),
    (20014, 2, 2001, 2, '2026-03-03 03:00', 56.600, NULL, NULL, NULL, 61, 56.300, '2026-03-05 09:02:00'),
    (20015, 2, 2001, 2, '2026-03-03 03:00', 22.800, NULL, NULL, NULL, NULL, NULL, NULL),
    (20016, 2, 2001, 2, '2026-03-03 03:00', 45.600, NULL, NULL, NULL, 62, 45.300, '2026-03-05 09:03:00');

INSERT INTO karvo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, data_movimentacao)
SELECT p.id, p.item_pedido, ip.sequencial_produto, p.peso_expedido, p.carregamento
  FROM peca p
  JOIN karvo_ven.item_pedido ip ON ip.sequencial_item_pedido = p.item_pedido;

INSERT INTO karvo_pcp.lote_entrada
    (id_lote_entrada, codigo_empresa, numero_caixa, data_entrada, peso, codigo_sif,
     procedencia, id_item_pedido_lote, id_item_recepcao_produto)
SELECT p.id, p.empresa, 1000000 + p.id, p.entrada, p.peso_entrada, p.codigo_sif,
       p.procedencia, CASE WHEN p.item_pedido IS NOT NULL THEN p.id END, p.item_recepcao
  FROM peca p;

INSERT INTO karvo_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda, data_quarteio)
SELECT p.id, p.carcaca, p.id, p.banda, p.entrada
  FROM peca p;

DROP TABLE peca;

-- What inspection found each carcass (side) fit for.
INSERT INTO karvo_pec.conformidade_destino
    (id_conformidade_destino, id_registro_abate, banda, id_destino_abate, id_lote_entrada)
VALUES ( 1, 1001, 'AB', 1, NULL),
       ( 2, 1001, 'AB', 2, NULL),
       ( 3, 1002, 'A',  1, NULL),
       ( 4, 1002, 'B',  3, NULL),
       ( 5, 1002, 'A',  2, NULL),
       ( 6, 1002, 'B',  2, NULL),
       ( 7, 1003, 'AB', 1, NULL),
       ( 8, 1003, 'AB', 6, NULL),
       ( 9, 1003, 'A',  3, NULL),
       (10, 1004, 'A',  2, NULL),
       (11, 1101, 'AB', 3, 11011),
       (12, 1101, 'AB', 5, NULL),
       (13, 2001, 'AB', 3, NULL);
