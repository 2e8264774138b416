-- The invoice numbers depend on the order alone: they are read once per
-- order of the result, not once per piece.
WITH pecas AS (
    -- Own slaughter, both sides in one pass: the side is the branch (1 side
    -- A, 2 side B); a side B piece takes its own storage place and final
    -- destination first.
    SELECT CAST(q.banda AS integer) AS ramo,
            p.numero_pedido,
            p.sequencial_pedido,
            CASE WHEN coalesce(f.referencia_rastreabilidade, 0) = 0
                 THEN 'Sem Grupo de Família (Traseiro, Dianteiro e Ponta de Agulha)'
                 ELSE CASE f.referencia_rastreabilidade
                           WHEN 1 THEN 'Traseiro Serrote'
                           WHEN 2 THEN 'Ponta de Agulha'
                           WHEN 3 THEN 'Dianteiro' END
            END AS grupo,
            p.data_faturamento AS data_saida,
            cl.codigo_cliente,
            concat(cl.codigo_cliente, ' - ', cl.razao_social) AS cliente,
            ca.numero_camara AS camara,
            concat(ca.numero_camara, ' - ', ca.descricao) AS descricao_camara,
            ca.codigo_camara,
            pr.codigo_produto,
            pr.descricao AS descricao_produto,
            l.sequencia AS lote,
            r.sequencia_abate,
            CASE q.banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' END AS banda,
            coalesce(dia.numero_dia, r.numero_brinco) AS numero_dia,
            da.classificacao_rastreabilidade AS classe,
            CASE CAST(:PESO_FINAL_EXPEDICAO AS integer)
                 WHEN 1 THEN ipl.peso
                 WHEN 0 THEN CASE WHEN CAST(:listarConformePara AS integer) IS NOT DISTINCT FROM 0 THEN ipl.peso
                      WHEN CAST(:listarConformePara AS integer) IS NOT DISTINCT FROM 1 THEN lo.peso END
            END AS peso,
            lo.id_lote_entrada,
            coalesce(da.sigla, 'MI') AS habilitacao,
            lp.id_linha_producao,
            trim(session_user::text) AS usuario,
            concat('Serviço de Inspeção Federal - ',
                   CASE WHEN lp.sif IS NOT NULL AND lp.local_producao IS NOT NULL
                        THEN concat(lp.sif, ' - ', lp.local_producao)
                        ELSE concat(emp.sif, ' - ', coalesce(lp.local_producao, concat(emp.cidade, '-', emp.uf)))
                   END) AS sif,
            concat('(', lp.id_linha_producao, ') ', lp.descricao) AS linha_producao,
            0 AS total_abatido,
            CAST(:DATA_ABATE AS date) AS p_data_abate,
            trim(concat(to_char(coalesce(lo.codigo_sif, lp.sif, emp.sif), '0000'), '-', to_char(r.data_abate, 'DD/MM/YYYY'), '-ØØ-Ø-Ø')) AS rastreabilidade,
            r.resultado_classificacao,
            CAST(coalesce(lo.codigo_sif, lp.sif, emp.sif) AS text) AS codigo_sif,
            r.id_registro_abate AS id_registro_conformidade,
            CASE WHEN coalesce(pa.utiliza_desclassificacao_banda, 0) = 1
                 THEN CASE q.banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' END
                 ELSE 'AB' END AS banda_conformidade,
            to_char(ipl.data_movimentacao, 'HH24:MI:SS') AS horario_expedicao,
            CASE WHEN coalesce(CAST(:ORDEM AS integer), 0) = 0 THEN r.sequencia_abate
                 ELSE CAST(to_char(ipl.data_movimentacao, 'DDMMYYYYHH24MISS') AS numeric)
            END AS ordem
      FROM karvo_pcp.linha_producao lp
           JOIN karvo_fis.empresa emp
             ON emp.codigo_empresa = lp.codigo_empresa
           JOIN karvo_pec.registro_abate r
             ON r.codigo_empresa = emp.codigo_empresa
           JOIN karvo_pcp.quarteio q
             ON q.id_registro_abate = r.id_registro_abate
           JOIN karvo_pcp.lote_entrada loq
             ON loq.id_lote_entrada = q.id_lote_entrada
           JOIN karvo_pcp.lote_entrada lo
             ON lo.numero_caixa = loq.numero_caixa
           JOIN karvo_ven.item_pedido_lote ipl
             ON ipl.id_item_pedido_lote = lo.id_item_pedido_lote
           JOIN karvo_ven.item_pedido ip
             ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
           JOIN karvo_ven.pedido p
             ON p.sequencial_pedido = ip.sequencial_pedido
           JOIN karvo_fin.cliente cl
             ON cl.codigo_cliente = p.codigo_cliente
           JOIN karvo_ven.produto pr
             ON pr.sequencial_produto = ipl.sequencial_produto
           LEFT JOIN karvo_pcp.familia_materia_prima fm
             ON fm.codigo_material = pr.codigo_material
           LEFT JOIN karvo_pcp.familia f
             ON f.id_familia = fm.id_familia
           JOIN karvo_pec.lote_abate l
             ON l.id_lote_abate = r.id_lote_abate
           LEFT JOIN karvo_mat.endereco_almoxarifado ea
             ON ea.id_endereco_almoxarifado =
                CASE q.banda WHEN 1 THEN r.id_endereco_almoxarifado
                             ELSE coalesce(r.id_endereco_almoxarifado_b, r.id_endereco_almoxarifado) END
           LEFT JOIN karvo_mat.camara ca
             ON ca.id_camara = ea.id_camara
           JOIN karvo_pec.destino_abate da
             ON da.id_destino_abate =
                CASE q.banda WHEN 1 THEN coalesce(r.procedencia_final, r.procedencia_final_b, l.id_destino_abate, lo.procedencia)
                             ELSE coalesce(r.procedencia_final_b, r.procedencia_final, l.id_destino_abate, lo.procedencia) END
           LEFT JOIN karvo_pec.dia dia
             ON dia.id_dia = r.id_dia
           LEFT JOIN karvo_ven.romaneio ro
             ON ro.sequencial_romaneio = p.sequencial_romaneio
           LEFT JOIN karvo_pec.parametros pa
             ON pa.codigo_empresa = r.codigo_empresa
     WHERE lp.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
       AND q.banda IN (1, 2)
       AND loq.id_item_recepcao_produto IS NULL
/*FILTRODATAABATE*/
/*FILTRODATACARREGAMENTO*/
       AND da.id_destino_abate =
           CASE WHEN CAST(:ID_DESTINO_ABATE AS numeric) IS NOT DISTINCT FROM 0
                THEN da.id_destino_abate
                ELSE CAST(:ID_DESTINO_ABATE AS numeric) END
       AND (   (CAST(:REFERENCIA_RASTREABILIDADE AS integer) = 0 AND f.referencia_rastreabilidade IN (1, 2, 3))
            OR f.referencia_rastreabilidade = CAST(:REFERENCIA_RASTREABILIDADE AS integer))
/*FILTRARROMANEIO*/
       AND p.sequencial_pedido =
           CASE WHEN CAST(:SEQUENCIAL_PEDIDO AS numeric) IS NOT DISTINCT FROM 0
                THEN p.sequencial_pedido
                ELSE CAST(:SEQUENCIAL_PEDIDO AS numeric) END
       AND coalesce(lo.codigo_sif, lp.sif, emp.sif) =
           CASE WHEN CAST(nullif(:codigo_sif, '') AS numeric) IS NOT DISTINCT FROM 0
                THEN coalesce(lo.codigo_sif, lp.sif, emp.sif)
                ELSE CAST(nullif(:codigo_sif, '') AS numeric) END
    UNION ALL
    SELECT 3 AS ramo,
            p.numero_pedido,
            p.sequencial_pedido,
            CASE WHEN coalesce(f.referencia_rastreabilidade, 0) = 0
                 THEN 'Sem Grupo de Família (Traseiro, Dianteiro e Ponta de Agulha)'
                 ELSE CASE f.referencia_rastreabilidade
                           WHEN 1 THEN 'Traseiro Serrote'
                           WHEN 2 THEN 'Ponta de Agulha'
                           WHEN 3 THEN 'Dianteiro' END
            END AS grupo,
            p.data_faturamento AS data_saida,
            cl.codigo_cliente,
            concat(cl.codigo_cliente, ' - ', cl.razao_social) AS cliente,
            ca.numero_camara AS camara,
            concat(ca.numero_camara, ' - ', ca.descricao) AS descricao_camara,
            ca.codigo_camara,
            pr.codigo_produto,
            pr.descricao AS descricao_produto,
            l.sequencia AS lote,
            r.sequencia_abate,
            CASE q.banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' END AS banda,
            coalesce(dia.numero_dia, r.numero_brinco) AS numero_dia,
            da.classificacao_rastreabilidade AS classe,
            CASE WHEN CAST(:listarConformePara AS integer) IS NOT DISTINCT FROM 0 THEN ipl.peso
                      WHEN CAST(:listarConformePara AS integer) IS NOT DISTINCT FROM 1 THEN lo.peso END AS peso,
            lo.id_lote_entrada,
            coalesce(da.sigla, 'MI') AS habilitacao,
            lp.id_linha_producao,
            trim(session_user::text) AS usuario,
            concat('Serviço de Inspeção Federal - ',
                   CASE WHEN lp.sif IS NOT NULL AND lp.local_producao IS NOT NULL
                        THEN concat(lp.sif, ' - ', lp.local_producao)
                        ELSE concat(emp.sif, ' - ', coalesce(lp.local_producao, concat(emp.cidade, '-', emp.uf)))
                   END) AS sif,
            concat('(', lp.id_linha_producao, ') ', lp.descricao) AS linha_producao,
            0 AS total_abatido,
            CAST(:DATA_ABATE AS date) AS p_data_abate,
            trim(concat(to_char(irp.sif, '0000'), '-', to_char(r.data_abate, 'DD/MM/YYYY'), '-ØØ-Ø-Ø')) AS rastreabilidade,
            r.resultado_classificacao,
            to_char(irp.sif, '0000') AS codigo_sif,
            r.id_registro_abate AS id_registro_conformidade,
            CASE WHEN coalesce(pa.utiliza_desclassificacao_banda, 0) = 1
                 THEN CASE q.banda WHEN 1 THEN 'A' WHEN 2 THEN 'B' END
                 ELSE 'AB' END AS banda_conformidade,
            to_char(ipl.data_movimentacao, 'HH24:MI:SS') AS horario_expedicao,
            CASE WHEN coalesce(CAST(:ORDEM AS integer), 0) = 0 THEN r.sequencia_abate
                 ELSE CAST(to_char(ipl.data_movimentacao, 'DDMMYYYYHH24MISS') AS numeric)
            END AS ordem
      FROM karvo_pcp.linha_producao lp
           JOIN karvo_fis.empresa emp
             ON emp.codigo_empresa = lp.codigo_empresa
           JOIN karvo_pec.registro_abate r
             ON r.codigo_empresa = emp.codigo_empresa
           JOIN karvo_pcp.quarteio q
             ON q.id_registro_abate = r.id_registro_abate
           JOIN karvo_pcp.lote_entrada loq
             ON loq.id_lote_entrada = q.id_lote_entrada
           JOIN karvo_pcp.lote_entrada lo
             ON lo.numero_caixa = loq.numero_caixa
           JOIN karvo_ven.item_pedido_lote ipl
             ON ipl.id_item_pedido_lote = lo.id_item_pedido_lote
           JOIN karvo_ven.item_pedido ip
             ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
           JOIN karvo_ven.pedido p
             ON p.sequencial_pedido = ip.sequencial_pedido
           JOIN karvo_fin.cliente cl
             ON cl.codigo_cliente = p.codigo_cliente
           JOIN karvo_ven.produto pr
             ON pr.sequencial_produto = ipl.sequencial_produto
           LEFT JOIN karvo_pcp.familia_materia_prima fm
             ON fm.codigo_material = pr.codigo_material
           LEFT JOIN karvo_pcp.familia f
             ON f.id_familia = fm.id_familia
           LEFT JOIN karvo_pec.lote_abate l
             ON l.id_lote_abate = r.id_lote_abate
           JOIN karvo_ven.item_recepcao_produto irp
             ON irp.id_item_recepcao_produto = loq.id_item_recepcao_produto
           JOIN karvo_ven.recepcao_produto rp
             ON rp.id_recepcao_produto = irp.id_recepcao_produto
           LEFT JOIN karvo_mat.endereco_almoxarifado ea
             ON ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
           LEFT JOIN karvo_mat.camara ca
             ON ca.id_camara = ea.id_camara
           JOIN karvo_pec.destino_abate da
             ON da.id_destino_abate = coalesce(rp.id_destino_abate, lo.procedencia)
           LEFT JOIN karvo_pec.dia dia
             ON dia.id_dia = r.id_dia
           LEFT JOIN karvo_ven.romaneio ro
             ON ro.sequencial_romaneio = p.sequencial_romaneio
           LEFT JOIN karvo_pec.parametros pa
             ON pa.codigo_empresa = r.codigo_empresa
     WHERE lp.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
       -- Received pieces only, as the join to the reception item already
       -- asks; said outright, it lets the planner count them right.
       AND loq.id_item_recepcao_produto IS NOT NULL
/*FILTRODATAABATE*/
/*FILTRODATACARREGAMENTO*/
       AND da.id_destino_abate =
           CASE WHEN CAST(:ID_DESTINO_ABATE AS numeric) IS NOT DISTINCT FROM 0
                THEN da.id_destino_abate
                ELSE CAST(:ID_DESTINO_ABATE AS numeric) END
       AND (   (CAST(:REFERENCIA_RASTREABILIDADE AS integer) = 0 AND f.referencia_rastreabilidade IN (1, 2, 3))
            OR f.referencia_rastreabilidade = CAST(:REFERENCIA_RASTREABILIDADE AS integer))
/*FILTRARROMANEIO*/
       AND p.sequencial_pedido =
           CASE WHEN CAST(:SEQUENCIAL_PEDIDO AS numeric) IS NOT DISTINCT FROM 0
                THEN p.sequencial_pedido
                ELSE CAST(:SEQUENCIAL_PEDIDO AS numeric) END
       AND irp.sif =
           CASE WHEN CAST(nullif(:codigo_sif, '') AS numeric) IS NOT DISTINCT FROM 0
                THEN irp.sif
                ELSE CAST(nullif(:codigo_sif, '') AS numeric) END
),
-- The conforming destinations of every piece at once, as
-- karvo_pec.pkg_destino_abate_concatena_destino gives them for one: read with
-- one join instead of one routine call per piece.
chaves AS (
    SELECT DISTINCT id_registro_conformidade, banda_conformidade, id_lote_entrada
      FROM pecas
),
destinos AS (
    SELECT k.id_registro_conformidade, k.banda_conformidade, k.id_lote_entrada, c.id_destino_abate,
           min(coalesce(d.sigla, d.descricao)) AS nome,
           bool_or(c.banda = 'A') AS lado_a,
           bool_or(c.banda = 'B') AS lado_b,
           bool_or(c.banda = 'AB') AS inteira
      FROM chaves k
      JOIN karvo_pec.conformidade_destino c
        ON c.id_registro_abate = k.id_registro_conformidade
       AND (c.id_lote_entrada IS NULL OR c.id_lote_entrada = k.id_lote_entrada)
      JOIN karvo_pec.destino_abate d
        ON d.id_destino_abate = c.id_destino_abate
     GROUP BY k.id_registro_conformidade, k.banda_conformidade, k.id_lote_entrada, c.id_destino_abate
),
conformes AS (
    SELECT id_registro_conformidade, banda_conformidade, id_lote_entrada,
           string_agg(nome, ', ' ORDER BY id_destino_abate) AS texto
      FROM destinos
     WHERE CASE banda_conformidade
               WHEN 'A'  THEN lado_a OR inteira
               WHEN 'B'  THEN lado_b OR inteira
               WHEN 'AB' THEN inteira OR (lado_a AND lado_b)
               ELSE false
           END
     GROUP BY id_registro_conformidade, banda_conformidade, id_lote_entrada
),
-- Each branch's rows made distinct, as each branch of the union was.
linhas AS (
    SELECT DISTINCT
           p.ramo,
           p.numero_pedido,
           p.sequencial_pedido,
           p.grupo,
           p.data_saida,
           p.codigo_cliente,
           p.cliente,
           p.camara,
           p.descricao_camara,
           p.codigo_camara,
           p.codigo_produto,
           p.descricao_produto,
           p.lote,
           p.sequencia_abate,
           p.banda,
           p.numero_dia,
           p.classe,
           p.peso,
           p.id_lote_entrada,
           p.habilitacao,
           p.id_linha_producao,
           p.usuario,
           p.sif,
           p.linha_producao,
           p.total_abatido,
           p.p_data_abate,
           p.rastreabilidade,
           p.resultado_classificacao,
           p.codigo_sif,
           nullif(substr(cf.texto, 1, 100), '') AS status,
           p.horario_expedicao,
           p.ordem
      FROM pecas p
      LEFT JOIN conformes cf
        ON cf.id_registro_conformidade = p.id_registro_conformidade
       AND cf.banda_conformidade = p.banda_conformidade
       AND cf.id_lote_entrada = p.id_lote_entrada
)
SELECT linhas.numero_pedido,
       linhas.sequencial_pedido,
       notas.nota_saida,
       linhas.grupo,
       linhas.data_saida,
       linhas.codigo_cliente,
       linhas.cliente,
       linhas.camara,
       linhas.descricao_camara,
       linhas.codigo_camara,
       linhas.codigo_produto,
       linhas.descricao_produto,
       linhas.lote,
       linhas.sequencia_abate,
       linhas.banda,
       linhas.numero_dia,
       linhas.classe,
       linhas.peso,
       linhas.id_lote_entrada,
       linhas.habilitacao,
       linhas.id_linha_producao,
       linhas.usuario,
       linhas.sif,
       linhas.linha_producao,
       linhas.total_abatido,
       linhas.p_data_abate,
       linhas.rastreabilidade,
       linhas.resultado_classificacao,
       linhas.codigo_sif,
       linhas.status,
       linhas.horario_expedicao,
       linhas.ordem
  FROM linhas
  LEFT JOIN (SELECT pedidos.sequencial_pedido,
                    nullif(trim(karvo_ven.notas_pedido(pedidos.sequencial_pedido)), '') AS nota_saida
               FROM (SELECT DISTINCT sequencial_pedido FROM linhas) pedidos) notas
         ON notas.sequencial_pedido = linhas.sequencial_pedido
ORDER BY  grupo, data_saida, numero_pedido, nota_saida, codigo_camara, codigo_produto, lote, ordem, banda
