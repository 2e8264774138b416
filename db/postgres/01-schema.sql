-- KARVO host schemas: the tables the R14 report module reads, with their
-- primary and foreign keys. Secondary indexes live in 05-indexes.sql and are
-- created after the data is loaded. Names are lower case and unquoted, so the
-- same statement text names them in both dialects.
--
-- Types follow the plant's Oracle columns: NUMBER(p) -> numeric(p),
-- NUMBER(p,s) -> numeric(p,s), VARCHAR2 -> varchar, DATE holding a day ->
-- date, DATE holding a moment -> timestamp(0).

CREATE SCHEMA karvo;
CREATE SCHEMA karvo_fis;
CREATE SCHEMA karvo_fin;
CREATE SCHEMA karvo_mat;
CREATE SCHEMA karvo_pcp;
CREATE SCHEMA karvo_pec;
CREATE SCHEMA karvo_ven;

-- ---------------------------------------------------------------- karvo_fis
CREATE TABLE karvo_fis.empresa (
    codigo_empresa      numeric(4)    NOT NULL,
    razao_social        varchar(100)  NOT NULL,
    nome_fantasia       varchar(60),
    cnpj                varchar(18),
    cidade              varchar(60),
    uf                  char(2),
    sif                 numeric(5),
    logotipo            bytea,
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa)
);

-- -------------------------------------------------------------------- karvo
-- System configuration: exactly one row, one column per configuration item.
CREATE TABLE karvo.config_karvo (
    id_config                   numeric(1)   DEFAULT 1 NOT NULL,
    nome_sistema                varchar(60)  NOT NULL,
    gerar_estoque_abate         varchar(1),
    dias_validade_senha         numeric(4),
    data_implantacao            date,
    CONSTRAINT pk_config_karvo PRIMARY KEY (id_config),
    CONSTRAINT ck_config_karvo_unica CHECK (id_config = 1)
);

-- Companies each database login may work with (karvo.permissao_empresa).
CREATE TABLE karvo.usuario_empresa (
    usuario             varchar(63)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa),
    CONSTRAINT fk_usuario_empresa_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa)
);

-- ---------------------------------------------------------------- karvo_fin
CREATE TABLE karvo_fin.cliente (
    codigo_cliente      numeric(8)    NOT NULL,
    razao_social        varchar(100)  NOT NULL,
    cnpj_cpf            varchar(18),
    cidade              varchar(60),
    uf                  char(2),
    CONSTRAINT pk_cliente PRIMARY KEY (codigo_cliente)
);

-- ---------------------------------------------------------------- karvo_mat
CREATE TABLE karvo_mat.material (
    codigo_material     numeric(8)    NOT NULL,
    descricao           varchar(100)  NOT NULL,
    CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

CREATE TABLE karvo_mat.camara (
    id_camara           numeric(8)    NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    codigo_camara       numeric(6)    NOT NULL,
    numero_camara       numeric(4)    NOT NULL,
    descricao           varchar(60)   NOT NULL,
    CONSTRAINT pk_camara PRIMARY KEY (id_camara),
    CONSTRAINT fk_camara_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa)
);

-- A storage place; a place outside any chamber (a loading dock) has no chamber.
CREATE TABLE karvo_mat.endereco_almoxarifado (
    id_endereco_almoxarifado numeric(8) NOT NULL,
    id_camara           numeric(8),
    descricao           varchar(60)   NOT NULL,
    CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado),
    CONSTRAINT fk_endereco_almox_camara FOREIGN KEY (id_camara)
        REFERENCES karvo_mat.camara (id_camara)
);

-- ---------------------------------------------------------------- karvo_pcp
CREATE TABLE karvo_pcp.linha_producao (
    id_linha_producao   numeric(6)    NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    descricao           varchar(60)   NOT NULL,
    ativa               numeric(1)    DEFAULT 1 NOT NULL,
    tipo_processo       char(1)       NOT NULL,
    sif                 numeric(5),
    local_producao      varchar(60),
    CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao),
    CONSTRAINT fk_linha_producao_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT ck_linha_producao_ativa CHECK (ativa IN (0, 1))
);

-- Product family; referencia_rastreabilidade groups the quarters:
-- 1 hind quarter, 2 ponta de agulha, 3 fore quarter; other families have none.
CREATE TABLE karvo_pcp.familia (
    id_familia          numeric(6)    NOT NULL,
    codigo_familia      numeric(6)    NOT NULL,
    descricao           varchar(60)   NOT NULL,
    ativo               numeric(1)    DEFAULT 1 NOT NULL,
    referencia_rastreabilidade numeric(1),
    CONSTRAINT pk_familia PRIMARY KEY (id_familia),
    CONSTRAINT uk_familia_codigo UNIQUE (codigo_familia)
);

-- The family a raw material belongs to (at most one).
CREATE TABLE karvo_pcp.familia_materia_prima (
    id_familia_materia_prima numeric(8) NOT NULL,
    id_familia          numeric(6)    NOT NULL,
    codigo_material     numeric(8)    NOT NULL,
    CONSTRAINT pk_familia_materia_prima PRIMARY KEY (id_familia_materia_prima),
    CONSTRAINT uk_familia_mp_material UNIQUE (codigo_material),
    CONSTRAINT fk_familia_mp_familia FOREIGN KEY (id_familia)
        REFERENCES karvo_pcp.familia (id_familia),
    CONSTRAINT fk_familia_mp_material FOREIGN KEY (codigo_material)
        REFERENCES karvo_mat.material (codigo_material)
);

-- ---------------------------------------------------------------- karvo_pec
-- Slaughter destination (export qualification).
CREATE TABLE karvo_pec.destino_abate (
    id_destino_abate    numeric(6)    NOT NULL,
    sigla               varchar(10),
    descricao           varchar(200)  NOT NULL,
    ativo               numeric(1)    DEFAULT 1 NOT NULL,
    classificacao_rastreabilidade varchar(20),
    CONSTRAINT pk_destino_abate PRIMARY KEY (id_destino_abate)
);

CREATE TABLE karvo_pec.parametros (
    codigo_empresa      numeric(4)    NOT NULL,
    utiliza_desclassificacao_banda numeric(1) DEFAULT 0 NOT NULL,
    data_emissao_relatorio numeric(1) DEFAULT 0 NOT NULL,
    CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa),
    CONSTRAINT fk_parametros_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa)
);

CREATE TABLE karvo_pec.lote_abate (
    id_lote_abate       numeric(10)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    data_abate          date          NOT NULL,
    sequencia           numeric(4)    NOT NULL,
    id_destino_abate    numeric(6),
    CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate),
    CONSTRAINT fk_lote_abate_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_lote_abate_destino FOREIGN KEY (id_destino_abate)
        REFERENCES karvo_pec.destino_abate (id_destino_abate)
);

-- Day number painted on a carcass at the slaughter line.
CREATE TABLE karvo_pec.dia (
    id_dia              numeric(10)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    data_abate          date          NOT NULL,
    numero_dia          numeric(6)    NOT NULL,
    CONSTRAINT pk_dia PRIMARY KEY (id_dia),
    CONSTRAINT fk_dia_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa)
);

-- One carcass. Received carcasses (quarters bought from other plants) have no
-- slaughter lot and no day number. procedencia_final(_b) is the destination
-- decided for side A (B) after inspection.
CREATE TABLE karvo_pec.registro_abate (
    id_registro_abate   numeric(12)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    id_lote_abate       numeric(10),
    id_dia              numeric(10),
    data_abate          date          NOT NULL,
    sequencia_abate     numeric(6)    NOT NULL,
    numero_brinco       numeric(15),
    numero_sisbov       varchar(15),
    resultado_classificacao varchar(20),
    peso_banda_a        numeric(12,3),
    peso_banda_b        numeric(12,3),
    id_endereco_almoxarifado   numeric(8),
    id_endereco_almoxarifado_b numeric(8),
    procedencia_final   numeric(6),
    procedencia_final_b numeric(6),
    CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate),
    CONSTRAINT fk_registro_abate_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_registro_abate_lote FOREIGN KEY (id_lote_abate)
        REFERENCES karvo_pec.lote_abate (id_lote_abate),
    CONSTRAINT fk_registro_abate_dia FOREIGN KEY (id_dia)
        REFERENCES karvo_pec.dia (id_dia),
    CONSTRAINT fk_registro_abate_endereco FOREIGN KEY (id_endereco_almoxarifado)
        REFERENCES karvo_mat.endereco_almoxarifado (id_endereco_almoxarifado),
    CONSTRAINT fk_registro_abate_endereco_b FOREIGN KEY (id_endereco_almoxarifado_b)
        REFERENCES karvo_mat.endereco_almoxarifado (id_endereco_almoxarifado),
    CONSTRAINT fk_registro_abate_proc FOREIGN KEY (procedencia_final)
        REFERENCES karvo_pec.destino_abate (id_destino_abate),
    CONSTRAINT fk_registro_abate_proc_b FOREIGN KEY (procedencia_final_b)
        REFERENCES karvo_pec.destino_abate (id_destino_abate)
);

-- ---------------------------------------------------------------- karvo_ven
CREATE TABLE karvo_ven.produto (
    sequencial_produto  numeric(8)    NOT NULL,
    codigo_produto      numeric(8)    NOT NULL,
    descricao           varchar(100)  NOT NULL,
    codigo_material     numeric(8),
    ativo               numeric(1)    DEFAULT 1 NOT NULL,
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto),
    CONSTRAINT uk_produto_codigo UNIQUE (codigo_produto),
    CONSTRAINT fk_produto_material FOREIGN KEY (codigo_material)
        REFERENCES karvo_mat.material (codigo_material)
);

-- Packing list (romaneio de carregamento): one truck load.
CREATE TABLE karvo_ven.romaneio (
    sequencial_romaneio numeric(10)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    data                date          NOT NULL,
    placa_veiculo       varchar(8),
    CONSTRAINT pk_romaneio PRIMARY KEY (sequencial_romaneio),
    CONSTRAINT fk_romaneio_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa)
);

CREATE TABLE karvo_ven.pedido (
    sequencial_pedido   numeric(10)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    numero_pedido       numeric(10)   NOT NULL,
    codigo_cliente      numeric(8)    NOT NULL,
    data_pedido         date          NOT NULL,
    data_faturamento    date,
    sequencial_romaneio numeric(10),
    CONSTRAINT pk_pedido PRIMARY KEY (sequencial_pedido),
    CONSTRAINT fk_pedido_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_pedido_cliente FOREIGN KEY (codigo_cliente)
        REFERENCES karvo_fin.cliente (codigo_cliente),
    CONSTRAINT fk_pedido_romaneio FOREIGN KEY (sequencial_romaneio)
        REFERENCES karvo_ven.romaneio (sequencial_romaneio)
);

CREATE TABLE karvo_ven.item_pedido (
    sequencial_item_pedido numeric(12) NOT NULL,
    sequencial_pedido   numeric(10)   NOT NULL,
    sequencial_produto  numeric(8)    NOT NULL,
    quantidade          numeric(10)   NOT NULL,
    preco_unitario      numeric(12,2),
    CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido),
    CONSTRAINT fk_item_pedido_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES karvo_ven.pedido (sequencial_pedido),
    CONSTRAINT fk_item_pedido_produto FOREIGN KEY (sequencial_produto)
        REFERENCES karvo_ven.produto (sequencial_produto)
);

-- One piece loaded for an order item: its shipped weight and loading moment.
CREATE TABLE karvo_ven.item_pedido_lote (
    id_item_pedido_lote numeric(12)   NOT NULL,
    sequencial_item_pedido numeric(12) NOT NULL,
    sequencial_produto  numeric(8)    NOT NULL,
    peso                numeric(12,3) NOT NULL,
    data_movimentacao   timestamp(0)  NOT NULL,
    CONSTRAINT pk_item_pedido_lote PRIMARY KEY (id_item_pedido_lote),
    CONSTRAINT fk_ipl_item_pedido FOREIGN KEY (sequencial_item_pedido)
        REFERENCES karvo_ven.item_pedido (sequencial_item_pedido),
    CONSTRAINT fk_ipl_produto FOREIGN KEY (sequencial_produto)
        REFERENCES karvo_ven.produto (sequencial_produto)
);

-- Outgoing invoices; an order may be invoiced in several notes.
-- situacao: 'N' normal, 'C' cancelled.
CREATE TABLE karvo_ven.nota_saida (
    id_nota_saida       numeric(12)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    numero_nota         numeric(9)    NOT NULL,
    serie               varchar(3)    DEFAULT '1' NOT NULL,
    data_emissao        date          NOT NULL,
    sequencial_pedido   numeric(10)   NOT NULL,
    situacao            char(1)       DEFAULT 'N' NOT NULL,
    CONSTRAINT pk_nota_saida PRIMARY KEY (id_nota_saida),
    CONSTRAINT uk_nota_saida_numero UNIQUE (codigo_empresa, serie, numero_nota),
    CONSTRAINT fk_nota_saida_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_nota_saida_pedido FOREIGN KEY (sequencial_pedido)
        REFERENCES karvo_ven.pedido (sequencial_pedido),
    CONSTRAINT ck_nota_saida_situacao CHECK (situacao IN ('N', 'C'))
);

-- Reception of quarters bought as product from another plant.
CREATE TABLE karvo_ven.recepcao_produto (
    id_recepcao_produto numeric(10)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    data_recepcao       date          NOT NULL,
    numero_nota_entrada numeric(9),
    id_destino_abate    numeric(6),
    CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto),
    CONSTRAINT fk_recepcao_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_recepcao_destino FOREIGN KEY (id_destino_abate)
        REFERENCES karvo_pec.destino_abate (id_destino_abate)
);

CREATE TABLE karvo_ven.item_recepcao_produto (
    id_item_recepcao_produto numeric(12) NOT NULL,
    id_recepcao_produto numeric(10)   NOT NULL,
    sequencial_produto  numeric(8)    NOT NULL,
    sif                 numeric(5)    NOT NULL,
    peso                numeric(12,3) NOT NULL,
    CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto),
    CONSTRAINT fk_irp_recepcao FOREIGN KEY (id_recepcao_produto)
        REFERENCES karvo_ven.recepcao_produto (id_recepcao_produto),
    CONSTRAINT fk_irp_produto FOREIGN KEY (sequencial_produto)
        REFERENCES karvo_ven.produto (sequencial_produto)
);

-- ---------------------------------------------------------------- karvo_pcp
-- Stock entry of one labelled piece (numero_caixa is its label). Once loaded,
-- id_item_pedido_lote points at the shipping record; pieces received as
-- product carry id_item_recepcao_produto. codigo_sif: the SIF of origin when
-- the piece came from another plant; procedencia: its destination.
CREATE TABLE karvo_pcp.lote_entrada (
    id_lote_entrada     numeric(12)   NOT NULL,
    codigo_empresa      numeric(4)    NOT NULL,
    numero_caixa        numeric(12)   NOT NULL,
    data_entrada        timestamp(0)  NOT NULL,
    peso                numeric(12,3) NOT NULL,
    codigo_sif          numeric(5),
    procedencia         numeric(6),
    id_item_pedido_lote numeric(12),
    id_item_recepcao_produto numeric(12),
    CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada),
    CONSTRAINT fk_lote_entrada_empresa FOREIGN KEY (codigo_empresa)
        REFERENCES karvo_fis.empresa (codigo_empresa),
    CONSTRAINT fk_lote_entrada_procedencia FOREIGN KEY (procedencia)
        REFERENCES karvo_pec.destino_abate (id_destino_abate),
    CONSTRAINT fk_lote_entrada_ipl FOREIGN KEY (id_item_pedido_lote)
        REFERENCES karvo_ven.item_pedido_lote (id_item_pedido_lote),
    CONSTRAINT fk_lote_entrada_irp FOREIGN KEY (id_item_recepcao_produto)
        REFERENCES karvo_ven.item_recepcao_produto (id_item_recepcao_produto)
);

-- Quartering: one piece cut from a carcass side (banda 1 = side A, 2 = side B).
CREATE TABLE karvo_pcp.quarteio (
    id_quarteio         numeric(12)   NOT NULL,
    id_registro_abate   numeric(12)   NOT NULL,
    id_lote_entrada     numeric(12)   NOT NULL,
    banda               numeric(1)    NOT NULL,
    data_quarteio       timestamp(0)  NOT NULL,
    CONSTRAINT pk_quarteio PRIMARY KEY (id_quarteio),
    CONSTRAINT fk_quarteio_registro FOREIGN KEY (id_registro_abate)
        REFERENCES karvo_pec.registro_abate (id_registro_abate),
    CONSTRAINT fk_quarteio_lote_entrada FOREIGN KEY (id_lote_entrada)
        REFERENCES karvo_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT ck_quarteio_banda CHECK (banda IN (1, 2))
);

-- ---------------------------------------------------------------- karvo_pec
-- Destinations a carcass conforms to, recorded by inspection. banda: 'A' or
-- 'B' for one side, 'AB' for the whole carcass. id_lote_entrada, when set,
-- limits the record to that one piece (used for received quarters).
CREATE TABLE karvo_pec.conformidade_destino (
    id_conformidade_destino numeric(12) NOT NULL,
    id_registro_abate   numeric(12)   NOT NULL,
    banda               varchar(2)    NOT NULL,
    id_destino_abate    numeric(6)    NOT NULL,
    id_lote_entrada     numeric(12),
    CONSTRAINT pk_conformidade_destino PRIMARY KEY (id_conformidade_destino),
    CONSTRAINT fk_conformidade_registro FOREIGN KEY (id_registro_abate)
        REFERENCES karvo_pec.registro_abate (id_registro_abate),
    CONSTRAINT fk_conformidade_destino FOREIGN KEY (id_destino_abate)
        REFERENCES karvo_pec.destino_abate (id_destino_abate),
    CONSTRAINT fk_conformidade_lote FOREIGN KEY (id_lote_entrada)
        REFERENCES karvo_pcp.lote_entrada (id_lote_entrada),
    CONSTRAINT ck_conformidade_banda CHECK (banda IN ('A', 'B', 'AB'))
);
