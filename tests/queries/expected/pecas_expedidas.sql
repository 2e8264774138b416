-- Every quarter piece loaded for an order, with the facts the shipping map
-- filters, totals and prints, read straight from the base tables of the
-- company that owns the production line :linha. One row per piece.
SELECT le.id_lote_entrada                          AS peca,
       q.banda,
       le.id_item_recepcao_produto IS NOT NULL     AS recebida,
       r.data_abate                                AS abate,
       r.resultado_classificacao                   AS resultado,
       ipl.data_movimentacao                       AS carregamento,
       ipl.peso                                    AS peso_expedido,
       le.peso                                     AS peso_entrada,
       ped.sequencial_pedido                       AS pedido,
       ped.sequencial_romaneio                     AS romaneio,
       fam.referencia_rastreabilidade              AS grupo,
       CASE WHEN le.id_item_recepcao_produto IS NOT NULL THEN irp.sif
            ELSE coalesce(le.codigo_sif, lin.sif, emp.sif) END AS sif,
       dest.id_destino_abate                       AS destino,
       dest.sigla                                  AS sigla,
       concat(dest.sigla, ' - ', dest.descricao)   AS descricao_destino
  FROM karvo_pcp.linha_producao lin
  JOIN karvo_fis.empresa emp ON emp.codigo_empresa = lin.codigo_empresa
  JOIN karvo_pcp.lote_entrada le ON le.codigo_empresa = lin.codigo_empresa
  JOIN karvo_pcp.quarteio q ON q.id_lote_entrada = le.id_lote_entrada
  JOIN karvo_pec.registro_abate r ON r.id_registro_abate = q.id_registro_abate
  JOIN karvo_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = le.id_item_pedido_lote
  JOIN karvo_ven.item_pedido ip ON ip.sequencial_item_pedido = ipl.sequencial_item_pedido
  JOIN karvo_ven.pedido ped ON ped.sequencial_pedido = ip.sequencial_pedido
  JOIN karvo_ven.produto prod ON prod.sequencial_produto = ipl.sequencial_produto
  LEFT JOIN karvo_pcp.familia_materia_prima fmp ON fmp.codigo_material = prod.codigo_material
  LEFT JOIN karvo_pcp.familia fam ON fam.id_familia = fmp.id_familia
  LEFT JOIN karvo_pec.lote_abate la ON la.id_lote_abate = r.id_lote_abate
  LEFT JOIN karvo_ven.item_recepcao_produto irp ON irp.id_item_recepcao_produto = le.id_item_recepcao_produto
  LEFT JOIN karvo_ven.recepcao_produto rec ON rec.id_recepcao_produto = irp.id_recepcao_produto
  -- The destination a piece counts for: a received piece takes the one of
  -- its reception, else the one of its stock entry; an own side takes the
  -- one decided for that side, else for the other side, else the one of its
  -- slaughter lot, else the one of its stock entry.
  JOIN karvo_pec.destino_abate dest ON dest.id_destino_abate =
       CASE WHEN le.id_item_recepcao_produto IS NOT NULL
                 THEN coalesce(rec.id_destino_abate, le.procedencia)
            WHEN q.banda = 1
                 THEN coalesce(r.procedencia_final, r.procedencia_final_b, la.id_destino_abate, le.procedencia)
            ELSE coalesce(r.procedencia_final_b, r.procedencia_final, la.id_destino_abate, le.procedencia)
       END
 WHERE lin.id_linha_producao = :linha
