-- Secondary indexes, created after the data is loaded, and the planner's
-- costs of the database. The indexes serve the report query's joins (piece
-- -> carcass, label -> loading record -> order item -> order) and its
-- filters (production line's company, slaughter date, loading moment,
-- order, packing list, destination, family), and the routines' lookups
-- (invoices of an order, conformity of a carcass).

CREATE INDEX ix_linha_producao_empresa   ON karvo_pcp.linha_producao (codigo_empresa);
CREATE INDEX ix_familia_mp_familia       ON karvo_pcp.familia_materia_prima (id_familia);
CREATE INDEX ix_familia_referencia       ON karvo_pcp.familia (referencia_rastreabilidade);
CREATE INDEX ix_produto_material         ON karvo_ven.produto (codigo_material);
CREATE INDEX ix_endereco_almox_camara    ON karvo_mat.endereco_almoxarifado (id_camara);

CREATE INDEX ix_registro_abate_emp_data  ON karvo_pec.registro_abate (codigo_empresa, data_abate);
CREATE INDEX ix_registro_abate_data      ON karvo_pec.registro_abate (data_abate);
CREATE INDEX ix_registro_abate_lote      ON karvo_pec.registro_abate (id_lote_abate);
CREATE INDEX ix_registro_abate_dia       ON karvo_pec.registro_abate (id_dia);
CREATE INDEX ix_lote_abate_emp_data      ON karvo_pec.lote_abate (codigo_empresa, data_abate);
CREATE INDEX ix_dia_emp_data             ON karvo_pec.dia (codigo_empresa, data_abate);
-- The conformity routine runs once per printed piece (a month's map is some
-- 350,000 calls) and reads only these four columns of one carcass, in
-- destination order: the destination as second key hands them over sorted,
-- and the included columns let the scan skip the table.
CREATE INDEX ix_conformidade_registro    ON karvo_pec.conformidade_destino (id_registro_abate, id_destino_abate)
    INCLUDE (banda, id_lote_entrada);

CREATE INDEX ix_quarteio_registro        ON karvo_pcp.quarteio (id_registro_abate);
CREATE INDEX ix_quarteio_lote_entrada    ON karvo_pcp.quarteio (id_lote_entrada);
CREATE INDEX ix_lote_entrada_caixa       ON karvo_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_ipl         ON karvo_pcp.lote_entrada (id_item_pedido_lote);
-- No index leads from the reception items to the pieces: the received
-- pieces of a period are found from that period's carcasses or loadings.
-- With such an index the planner read every piece ever received (a plant's
-- whole history) to keep the few of one day.

CREATE INDEX ix_ipl_item_pedido          ON karvo_ven.item_pedido_lote (sequencial_item_pedido);
CREATE INDEX ix_ipl_data_movimentacao    ON karvo_ven.item_pedido_lote (data_movimentacao);
CREATE INDEX ix_item_pedido_pedido       ON karvo_ven.item_pedido (sequencial_pedido);
CREATE INDEX ix_pedido_romaneio          ON karvo_ven.pedido (sequencial_romaneio);
CREATE INDEX ix_pedido_cliente           ON karvo_ven.pedido (codigo_cliente);
CREATE INDEX ix_pedido_emp_faturamento   ON karvo_ven.pedido (codigo_empresa, data_faturamento);
CREATE INDEX ix_nota_saida_pedido        ON karvo_ven.nota_saida (sequencial_pedido);
CREATE INDEX ix_irp_recepcao             ON karvo_ven.item_recepcao_produto (id_recepcao_produto);
CREATE INDEX ix_romaneio_emp_data        ON karvo_ven.romaneio (codigo_empresa, data);

-- The host's data lives in memory (shared buffers and the system's file
-- cache): a page read out of order costs about what the next page does, so
-- the planner reaches a period's rows through their indexes instead of
-- reading whole tables of history; and a day's map sorts in memory. The
-- map's statement has some thousand expressions: compiling them to machine
-- code (JIT) took seconds at each month's run and won back less.
DO $$
BEGIN
    EXECUTE format('ALTER DATABASE %I SET random_page_cost = 1.1', current_database());
    EXECUTE format('ALTER DATABASE %I SET work_mem = %L', current_database(), '32MB');
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
END;
$$;

ANALYZE;
