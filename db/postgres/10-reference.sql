-- Registers shared by every data set (fixture, demo, plant scale): companies,
-- configuration, production lines, families, materials, products,
-- destinations, customers, chambers and storage places.

-- Company 1 carries a 48 x 24 Windows bitmap as its logo (24 bits per pixel,
-- bottom-up rows of 144 bytes, no padding needed); company 2 has no logo;
-- company 3 has a PNG picture, a format the report cannot print.
INSERT INTO karvo_fis.empresa
    (codigo_empresa, razao_social, nome_fantasia, cnpj, cidade, uf, sif, logotipo)
VALUES
    (1, 'FRIGORÍFICO KARVO CARNES LTDA', 'KARVO MATRIZ', '12.345.678/0001-90',
        'Campo Grande', 'MS', 1234,
        decode('424d' || 'b60d0000' || '00000000' || '36000000'
               || '28000000' || '30000000' || '18000000' || '0100' || '1800'
               || '00000000' || '800d0000' || '130b0000' || '130b0000'
               || '00000000' || '00000000', 'hex')
        || (SELECT decode(string_agg(CASE WHEN y BETWEEN 8 AND 15 AND x BETWEEN 4 AND 43
                                          THEN 'ffffff' ELSE '202090' END,
                                     '' ORDER BY y, x), 'hex')
              FROM generate_series(0, 23) AS y, generate_series(0, 47) AS x)),
    (2, 'FRIGORÍFICO KARVO CARNES LTDA - FILIAL GOIÁS', 'KARVO FILIAL GO', '12.345.678/0002-71',
        'Goiânia', 'GO', 567, NULL),
    (3, 'ABATEDOURO PARCEIRO SÃO JORGE S/A', 'SÃO JORGE', '98.765.432/0001-10',
        'Cuiabá', 'MT', 4321,
        decode('89504e470d0a1a0a0000000d4948445200000004000000040802000000269309'
               || '290000001049444154789c6338202000470cc4710077430e01a2ffa862000000'
               || '0049454e44ae426082', 'hex'));

INSERT INTO karvo.config_karvo
    (id_config, nome_sistema, gerar_estoque_abate, dias_validade_senha, data_implantacao)
VALUES (1, 'KARVO', 'N', 90, DATE '2019-07-01');

-- The application's login may work with companies 1 and 2, not with 3.
INSERT INTO karvo.usuario_empresa (usuario, codigo_empresa)
VALUES ('karvo_app', 1), ('karvo_app', 2);

INSERT INTO karvo_pec.parametros
    (codigo_empresa, utiliza_desclassificacao_banda, data_emissao_relatorio)
VALUES (1, 1, 1),
       (2, 0, 0);
-- company 3 has no parameter row on purpose.

-- Process types: 'M' slaughter and quartering, 'D' deboning.
INSERT INTO karvo_pcp.linha_producao
    (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, sif, local_producao)
VALUES
    (10, 1, 'ABATE E QUARTEIO BOVINOS',      1, 'M', NULL, NULL),
    (11, 1, 'DESOSSA BOVINOS',               1, 'D', NULL, NULL),
    (12, 1, 'ABATE BOVINOS - LINHA ANTIGA',  0, 'M', NULL, NULL),
    (20, 2, 'ABATE BOVINOS GOIÂNIA',         1, 'M', 567, 'Goiânia-GO'),
    (30, 3, 'ABATE PARCEIRO',                1, 'M', 4321, 'Cuiabá-MT');

INSERT INTO karvo_pcp.familia
    (id_familia, codigo_familia, descricao, ativo, referencia_rastreabilidade)
VALUES
    (1, 101, 'TRASEIRO SERROTE',        1, 1),
    (2, 102, 'PONTA DE AGULHA',         1, 2),
    (3, 103, 'DIANTEIRO',               1, 3),
    (4, 104, 'TRASEIRO ESPECIAL (DESC.)', 0, 1),
    (5, 200, 'QUARTOS CASADOS',         1, NULL);

INSERT INTO karvo_mat.material (codigo_material, descricao)
VALUES (1001, 'TRASEIRO BOVINO'),
       (1002, 'PONTA DE AGULHA BOVINA'),
       (1003, 'DIANTEIRO BOVINO'),
       (1004, 'QUARTO CASADO BOVINO'),
       (1005, 'PONTA DE AGULHA SEM CLASSIFICAÇÃO'),
       (1006, 'TRASEIRO ESPECIAL BOVINO');

-- Material 1005 belongs to no family.
INSERT INTO karvo_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, codigo_material)
VALUES (1, 1, 1001), (2, 2, 1002), (3, 3, 1003), (4, 5, 1004), (5, 4, 1006);

INSERT INTO karvo_ven.produto
    (sequencial_produto, codigo_produto, descricao, codigo_material, ativo)
VALUES
    (1, 5001, 'TRASEIRO SERROTE BOI C/ OSSO RESFRIADO', 1001, 1),
    (2, 5002, 'PONTA DE AGULHA BOI C/ OSSO RESFRIADA',  1002, 1),
    (3, 5003, 'DIANTEIRO BOI C/ OSSO RESFRIADO',        1003, 1),
    (4, 5004, 'QUARTO CASADO BOI RESFRIADO',            1004, 1),
    (5, 5005, 'TRASEIRO SERROTE NOVILHA RESFRIADO',     1001, 1),
    (6, 5006, 'PONTA DE AGULHA S/ CLASSIFICAÇÃO',       1005, 1),
    (7, 5007, 'TRASEIRO ESPECIAL BOI RESFRIADO',        1006, 0);

-- Destination 5 has no sigla (the report shows 'MI'); destination 6 has no
-- sigla and a description longer than 100 characters; 4 is inactive.
INSERT INTO karvo_pec.destino_abate
    (id_destino_abate, sigla, descricao, ativo, classificacao_rastreabilidade)
VALUES
    (1, 'UE',  'UNIÃO EUROPEIA',  1, 'UE'),
    (2, 'CHN', 'CHINA',           1, 'CHINA'),
    (3, 'LG',  'LISTA GERAL',     1, 'LISTA GERAL'),
    (4, 'HIL', 'COTA HILTON',     0, 'UE'),
    (5, NULL,  'MERCADO INTERNO', 1, 'MI'),
    (6, NULL,  'HABILITAÇÃO PROVISÓRIA PARA PAÍSES DA LISTA GERAL COM EXIGÊNCIA DE RASTREABILIDADE INDIVIDUAL E CERTIFICADO COMPLEMENTAR',
              1, 'LISTA GERAL');

INSERT INTO karvo_fin.cliente (codigo_cliente, razao_social, cnpj_cpf, cidade, uf)
VALUES (100, 'ATACADÃO DE CARNES BOA VISTA LTDA', '11.222.333/0001-44', 'São Paulo', 'SP'),
       (101, 'SUPERMERCADOS BOM PREÇO S/A',      '22.333.444/0001-55', 'Campinas',  'SP'),
       (102, 'EXPORTADORA SUL DE ALIMENTOS LTDA', '33.444.555/0001-66', 'Santos',    'SP'),
       (103, 'AÇOUGUE E CASA DE CARNES ESTRELA',  '44.555.666/0001-77', 'Dourados',  'MS');

INSERT INTO karvo_mat.camara (id_camara, codigo_empresa, codigo_camara, numero_camara, descricao)
VALUES (1, 1, 1, 1, 'RESFRIAMENTO 01'),
       (2, 1, 2, 2, 'RESFRIAMENTO 02'),
       (3, 1, 5, 5, 'ESTOCAGEM 05'),
       (4, 2, 1, 1, 'RESFRIAMENTO GO 01');

-- Place 4 is the loading dock: no chamber.
INSERT INTO karvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, id_camara, descricao)
VALUES (1, 1, 'CÂMARA 01 - TRILHO 01'),
       (2, 2, 'CÂMARA 02 - TRILHO 01'),
       (3, 3, 'CÂMARA 05 - ESTOCAGEM'),
       (4, NULL, 'PLATAFORMA DE EXPEDIÇÃO'),
       (5, 4, 'CÂMARA GO 01 - TRILHO 01');
