-- Plant-scale movement data for company 1, production line 10, built
-- set-based. psql variables:
--   dias          number of slaughter days
--   carcacas      carcasses slaughtered per day
--   semente       seed; the same seed (and the same other values) gives the
--                 same rows
--   data_inicial  first slaughter day, 'YYYY-MM-DD'
--
-- Every pseudo-random choice hashes the row's own key with the seed, so the
-- result does not depend on the order in which rows are produced.
--
-- A carcass gives two sides; each side is cut into a hind quarter, a ponta
-- de agulha and a fore quarter. Quarters ship one to two days after the
-- slaughter on the orders of that day; quarters whose shipping day falls
-- after the last slaughter day stay in stock, and so do about 6% of the
-- others. About 2% of the quarters shipped each day were received from
-- other plants.

SET max_parallel_workers_per_gather = 0;
-- Foreign keys are checked once, set-based, after loading (end of this
-- file) rather than row by row.
ALTER TABLE karvo_pec.lote_abate DISABLE TRIGGER ALL;
ALTER TABLE karvo_pec.dia DISABLE TRIGGER ALL;
ALTER TABLE karvo_pec.registro_abate DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.recepcao_produto DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_recepcao_produto DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.romaneio DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.pedido DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.nota_saida DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_pedido DISABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_pedido_lote DISABLE TRIGGER ALL;
ALTER TABLE karvo_pcp.lote_entrada DISABLE TRIGGER ALL;
ALTER TABLE karvo_pcp.quarteio DISABLE TRIGGER ALL;
ALTER TABLE karvo_pec.conformidade_destino DISABLE TRIGGER ALL;
-- The work tables are temporary: give them memory instead of disk.
SET temp_buffers = '512MB';
SET work_mem = '128MB';

CREATE FUNCTION pg_temp.rnd(p_key bigint, p_salt integer, p_seed bigint)
RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT (hashint8extended(p_key * 64 + p_salt, p_seed) & 2147483647)::double precision
           / 2147483648.0;
$$;

CREATE TEMPORARY TABLE gen_param AS
SELECT :dias::integer AS dias,
       :carcacas::integer AS carcacas,
       :semente::bigint AS semente,
       (:'data_inicial')::date AS inicio;

-- Carcasses: key (day + 1) * 100000 + number in the day.
CREATE TEMPORARY TABLE gen_carcaca AS
SELECT (d + 1) * 100000 + i + 1                       AS id,
       d                                               AS dia,
       i                                               AS numero,
       p.inicio + d                                    AS data_abate,
       (d + 1) * 1000 + i / 20 + 1                     AS id_lote,
       i / 20 + 1                                      AS sequencia_lote,
       p.semente                                       AS semente
  FROM gen_param p,
       generate_series(0, p.dias - 1) AS d,
       generate_series(0, p.carcacas - 1) AS i;

INSERT INTO karvo_pec.lote_abate (id_lote_abate, codigo_empresa, data_abate, sequencia, id_destino_abate)
SELECT DISTINCT ON (c.id_lote)
       c.id_lote, 1, c.data_abate, c.sequencia_lote,
       (ARRAY[3, 3, 1, 2, 5])[1 + floor(pg_temp.rnd(c.id_lote, 1, c.semente) * 5)::integer]
  FROM gen_carcaca c
 ORDER BY c.id_lote;

-- About 1 carcass in 20 has no day number.
INSERT INTO karvo_pec.dia (id_dia, codigo_empresa, data_abate, numero_dia)
SELECT c.id, 1, c.data_abate, c.numero + 1
  FROM gen_carcaca c
 WHERE pg_temp.rnd(c.id, 2, c.semente) >= 0.05;

INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate,
     numero_brinco, numero_sisbov, resultado_classificacao, peso_banda_a, peso_banda_b,
     id_endereco_almoxarifado, id_endereco_almoxarifado_b, procedencia_final, procedencia_final_b)
SELECT c.id, 1, c.id_lote,
       CASE WHEN pg_temp.rnd(c.id, 2, c.semente) >= 0.05 THEN c.id END,
       c.data_abate, c.numero + 1,
       500000000 + c.id,
       CASE WHEN pg_temp.rnd(c.id, 3, c.semente) < 0.7
            THEN '1055' || lpad(c.id::text, 11, '0') END,
       (ARRAY['A', 'A', 'B', 'B', 'C'])[1 + floor(pg_temp.rnd(c.id, 4, c.semente) * 5)::integer],
       round((120 + pg_temp.rnd(c.id, 5, c.semente) * 30)::numeric, 3),
       round((120 + pg_temp.rnd(c.id, 6, c.semente) * 30)::numeric, 3),
       CASE WHEN pg_temp.rnd(c.id, 7, c.semente) < 0.02 THEN 4
            ELSE 1 + floor(pg_temp.rnd(c.id, 8, c.semente) * 3)::integer END,
       CASE WHEN pg_temp.rnd(c.id, 9, c.semente) < 0.3
            THEN 1 + floor(pg_temp.rnd(c.id, 10, c.semente) * 3)::integer END,
       CASE WHEN pg_temp.rnd(c.id, 11, c.semente) < 0.1
            THEN (ARRAY[1, 2, 3, 5])[1 + floor(pg_temp.rnd(c.id, 12, c.semente) * 4)::integer] END,
       CASE WHEN pg_temp.rnd(c.id, 13, c.semente) < 0.1
            THEN (ARRAY[1, 2, 3, 5])[1 + floor(pg_temp.rnd(c.id, 14, c.semente) * 4)::integer] END
  FROM gen_carcaca c;

-- Quarters received from other plants: per day, one reception with a hind
-- and a fore quarter item; each received quarter has a carcass record of its
-- own (key (day + 1) * 100000 + 90000 + j) without lot or day number.
CREATE TEMPORARY TABLE gen_recebido AS
SELECT (d + 1) * 100000 + 90000 + j + 1               AS carcaca,
       d                                               AS dia,
       p.inicio + d                                    AS data_recepcao,
       p.inicio + d - 3                                AS data_abate,
       j                                               AS numero,
       p.semente                                       AS semente
  FROM gen_param p,
       generate_series(0, p.dias - 1) AS d,
       generate_series(0, greatest(1, p.carcacas * 6 / 50) - 1) AS j;

INSERT INTO karvo_ven.recepcao_produto
    (id_recepcao_produto, codigo_empresa, data_recepcao, numero_nota_entrada, id_destino_abate)
SELECT d + 1, 1, p.inicio + d, 70000 + d + 1,
       CASE WHEN pg_temp.rnd(d + 1, 30, p.semente) < 0.7 THEN 3 END
  FROM gen_param p, generate_series(0, p.dias - 1) AS d;

INSERT INTO karvo_ven.item_recepcao_produto
    (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, sif, peso)
SELECT (d + 1) * 10 + k, d + 1, CASE k WHEN 1 THEN 1 ELSE 3 END,
       (ARRAY[2222, 3333, 4444])[1 + floor(pg_temp.rnd((d + 1) * 10 + k, 31, p.semente) * 3)::integer],
       0
  FROM gen_param p, generate_series(0, p.dias - 1) AS d, generate_series(1, 2) AS k;

INSERT INTO karvo_pec.registro_abate
    (id_registro_abate, codigo_empresa, id_lote_abate, id_dia, data_abate, sequencia_abate,
     numero_brinco, resultado_classificacao, id_endereco_almoxarifado)
SELECT r.carcaca, 1, NULL, NULL, r.data_abate, r.numero + 1, 800000000 + r.carcaca,
       CASE WHEN pg_temp.rnd(r.carcaca, 32, r.semente) < 0.5 THEN 'A' END, 3
  FROM gen_recebido r;

-- Every piece: own slaughter (key carcass * 10 + (side - 1) * 3 + cut) and
-- received. dia_embarque is the shipping day, null for pieces left in stock.
CREATE TEMPORARY TABLE gen_peca AS
SELECT x.*,
       CASE WHEN x.embarque <= p.inicio + p.dias - 1 THEN x.embarque END AS dia_embarque
  FROM gen_param p,
       LATERAL (
        SELECT c.id * 10 + (b - 1) * 3 + k                    AS id,
               c.id                                            AS carcaca,
               b                                               AS banda,
               k                                               AS corte,
               c.data_abate + interval '1 day 2 hours' + c.numero * interval '15 seconds' AS entrada,
               c.semente                                       AS semente,
               round(((ARRAY[58.0, 22.0, 46.0])[k]
                      + pg_temp.rnd(c.id * 10 + (b - 1) * 3 + k, 20, c.semente)
                        * (ARRAY[10.0, 5.0, 8.0])[k])::numeric, 3) AS peso_entrada,
               CASE WHEN pg_temp.rnd(c.id * 10 + (b - 1) * 3 + k, 21, c.semente) >= 0.06
                    THEN c.data_abate + 1
                         + floor(pg_temp.rnd(c.id * 10 + (b - 1) * 3 + k, 22, c.semente) * 2)::integer
               END                                             AS embarque,
               NULL::bigint                                    AS item_recepcao,
               NULL::numeric(5)                                AS codigo_sif,
               NULL::numeric(6)                                AS procedencia
          FROM gen_carcaca c,
               generate_series(1, 2) AS b,
               generate_series(1, 3) AS k
        UNION ALL
        SELECT r.carcaca * 10 + (lado.b - 1) * 3 + lado.k, r.carcaca, lado.b, lado.k,
               r.data_recepcao + interval '10 hours', r.semente,
               round(((ARRAY[58.0, 22.0, 46.0])[lado.k]
                      + pg_temp.rnd(r.carcaca, 33, r.semente) * 8)::numeric, 3),
               r.data_recepcao + 1,
               i.id_item_recepcao_produto, i.sif, 5
          FROM gen_recebido r
               CROSS JOIN LATERAL (
                   SELECT 1 + floor(pg_temp.rnd(r.carcaca, 34, r.semente) * 2)::integer AS b,
                          CASE WHEN r.numero % 2 = 0 THEN 1 ELSE 3 END AS k) AS lado
          JOIN karvo_ven.item_recepcao_produto i
            ON i.id_item_recepcao_produto = (r.dia + 1) * 10 + CASE lado.k WHEN 1 THEN 1 ELSE 2 END
       ) AS x;

UPDATE karvo_ven.item_recepcao_produto i
   SET peso = s.peso
  FROM (SELECT item_recepcao, sum(peso_entrada) AS peso
          FROM gen_peca WHERE item_recepcao IS NOT NULL GROUP BY item_recepcao) s
 WHERE s.item_recepcao = i.id_item_recepcao_produto;

-- Orders: per shipping day, one order for about every 240 quarters. Order key
-- (shipping day index + 1) * 1000 + number.
CREATE TEMPORARY TABLE gen_dia_embarque AS
SELECT g.dia_embarque, (g.dia_embarque - p.inicio) AS indice, count(*) AS pecas,
       greatest(2, ceil(count(*) / 240.0))::integer AS pedidos
  FROM gen_peca g, gen_param p
 WHERE g.dia_embarque IS NOT NULL
 GROUP BY g.dia_embarque, p.inicio;

CREATE TEMPORARY TABLE gen_pedido AS
SELECT (e.indice + 1) * 1000 + o + 1 AS id,
       e.dia_embarque,
       o,
       p.semente
  FROM gen_dia_embarque e, gen_param p, generate_series(0, e.pedidos - 1) AS o;

-- Two orders share a truck; every seventh order has no packing list.
INSERT INTO karvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo)
SELECT DISTINCT (e.indice + 1) * 1000 + o.o / 2 + 1, 1, e.dia_embarque,
       'KRV' || lpad(((e.indice + 1) * 1000 + o.o / 2 + 1)::text, 4, '0')
  FROM gen_dia_embarque e
  JOIN gen_pedido o ON o.dia_embarque = e.dia_embarque
 WHERE o.o % 7 <> 6;

INSERT INTO karvo_ven.pedido
    (sequencial_pedido, codigo_empresa, numero_pedido, codigo_cliente, data_pedido,
     data_faturamento, sequencial_romaneio)
SELECT o.id, 1, 20000 + o.id,
       100 + floor(pg_temp.rnd(o.id, 40, o.semente) * 4)::integer,
       o.dia_embarque - 2, o.dia_embarque,
       CASE WHEN o.o % 7 <> 6 THEN (o.id / 1000) * 1000 + o.o / 2 + 1 END
  FROM gen_pedido o;

-- One invoice per order; every fifth order a second one, and every
-- eleventh a cancelled one besides.
INSERT INTO karvo_ven.nota_saida
    (id_nota_saida, codigo_empresa, numero_nota, serie, data_emissao, sequencial_pedido, situacao)
SELECT o.id * 10 + n, 1, o.id * 10 + n, '1', o.dia_embarque, o.id,
       CASE WHEN n = 3 THEN 'C' ELSE 'N' END
  FROM gen_pedido o, generate_series(1, 3) AS n
 WHERE n = 1 OR (n = 2 AND o.o % 5 = 0) OR (n = 3 AND o.o % 11 = 0);

-- Shipped pieces with their order and product.
CREATE TEMPORARY TABLE gen_envio AS
SELECT g.*,
       (e.indice + 1) * 1000 + 1 + floor(pg_temp.rnd(g.id, 41, g.semente) * e.pedidos)::integer AS pedido,
       CASE g.corte
           WHEN 1 THEN CASE WHEN g.carcaca % 5 = 0 THEN 5 ELSE 1 END
           WHEN 2 THEN 2
           ELSE 3
       END AS produto
  FROM gen_peca g
  JOIN gen_dia_embarque e ON e.dia_embarque = g.dia_embarque;

INSERT INTO karvo_ven.item_pedido
    (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, preco_unitario)
SELECT g.pedido * 10 + g.produto, g.pedido, g.produto, count(*),
       (ARRAY[21.90, 15.80, 17.40, 0, 22.50])[g.produto]
  FROM gen_envio g
 GROUP BY g.pedido, g.produto;

-- Loading: mostly on the shipping day between 05:00 and 15:00, one in ten
-- the evening before.
INSERT INTO karvo_ven.item_pedido_lote
    (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, data_movimentacao)
SELECT g.id, g.pedido * 10 + g.produto, g.produto,
       g.peso_entrada - round((0.2 + pg_temp.rnd(g.id, 42, g.semente) * 0.4)::numeric, 3),
       CASE WHEN pg_temp.rnd(g.id, 43, g.semente) < 0.1
            THEN g.dia_embarque - interval '3 hours'
                 + floor(pg_temp.rnd(g.id, 44, g.semente) * 7200) * interval '1 second'
            ELSE g.dia_embarque + interval '5 hours'
                 + floor(pg_temp.rnd(g.id, 44, g.semente) * 36000) * interval '1 second'
       END
  FROM gen_envio g;

INSERT INTO karvo_pcp.lote_entrada
    (id_lote_entrada, codigo_empresa, numero_caixa, data_entrada, peso, codigo_sif,
     procedencia, id_item_pedido_lote, id_item_recepcao_produto)
SELECT g.id, 1, 1000000000 + g.id, g.entrada, g.peso_entrada, g.codigo_sif, g.procedencia,
       CASE WHEN g.dia_embarque IS NOT NULL THEN g.id END, g.item_recepcao
  FROM gen_peca g;

INSERT INTO karvo_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda, data_quarteio)
SELECT g.id, g.carcaca, g.id, g.banda, g.entrada
  FROM gen_peca g;

-- Conformity: most carcasses are fit, whole, for their lot's destination;
-- some sides also for China.
INSERT INTO karvo_pec.conformidade_destino
    (id_conformidade_destino, id_registro_abate, banda, id_destino_abate, id_lote_entrada)
SELECT c.id * 10 + 1, c.id, 'AB', l.id_destino_abate, NULL::numeric
  FROM gen_carcaca c
  JOIN karvo_pec.lote_abate l ON l.id_lote_abate = c.id_lote
 WHERE pg_temp.rnd(c.id, 50, c.semente) < 0.9
   AND l.id_destino_abate IS NOT NULL
UNION ALL
SELECT c.id * 10 + 1 + b, c.id, CASE b WHEN 1 THEN 'A' ELSE 'B' END, 2, NULL
  FROM gen_carcaca c, generate_series(1, 2) AS b
 WHERE pg_temp.rnd(c.id * 10 + b, 51, c.semente) < 0.3;

DROP TABLE gen_envio, gen_peca, gen_pedido, gen_dia_embarque, gen_recebido, gen_carcaca, gen_param;
ALTER TABLE karvo_pec.lote_abate ENABLE TRIGGER ALL;
ALTER TABLE karvo_pec.dia ENABLE TRIGGER ALL;
ALTER TABLE karvo_pec.registro_abate ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.recepcao_produto ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_recepcao_produto ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.romaneio ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.pedido ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.nota_saida ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_pedido ENABLE TRIGGER ALL;
ALTER TABLE karvo_ven.item_pedido_lote ENABLE TRIGGER ALL;
ALTER TABLE karvo_pcp.lote_entrada ENABLE TRIGGER ALL;
ALTER TABLE karvo_pcp.quarteio ENABLE TRIGGER ALL;
ALTER TABLE karvo_pec.conformidade_destino ENABLE TRIGGER ALL;

-- Every foreign key of the host schemas (all have one column) must hold for
-- the generated rows.
DO $$
DECLARE
    fk record;
    orphans bigint;
BEGIN
    IF EXISTS (SELECT 1 FROM pg_constraint c
                WHERE c.contype = 'f' AND cardinality(c.conkey) <> 1
                  AND c.connamespace::regnamespace::text LIKE 'karvo%') THEN
        RAISE EXCEPTION 'a foreign key of several columns: extend this check';
    END IF;
    FOR fk IN
        SELECT c.conname, c.conrelid::regclass AS child, c.confrelid::regclass AS parent,
               a.attname AS child_column, pa.attname AS parent_column
          FROM pg_constraint c
          JOIN pg_attribute a  ON a.attrelid = c.conrelid  AND a.attnum = c.conkey[1]
          JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1]
         WHERE c.contype = 'f'
           AND c.connamespace::regnamespace::text LIKE 'karvo%'
    LOOP
        EXECUTE format('SELECT count(*) FROM %s c WHERE c.%I IS NOT NULL AND NOT EXISTS '
                       '(SELECT 1 FROM %s p WHERE p.%I = c.%I)',
                       fk.child, fk.child_column, fk.parent, fk.parent_column, fk.child_column)
           INTO orphans;
        IF orphans > 0 THEN
            RAISE EXCEPTION 'generated rows break foreign key %: % rows', fk.conname, orphans;
        END IF;
    END LOOP;
END;
$$;

RESET max_parallel_workers_per_gather;
RESET work_mem;
