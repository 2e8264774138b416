SELECT sequencial_romaneio                   "Romaneio",
       data                                  "Data"
  FROM (SELECT r.sequencial_romaneio,
               r.data::date AS data
          FROM karvo_ven.romaneio r
         WHERE r.sequencial_romaneio IN
               (SELECT pe.sequencial_romaneio
                  FROM karvo_pcp.quarteio q
                       JOIN karvo_pec.registro_abate r
                         ON r.id_registro_abate = q.id_registro_abate
                       JOIN karvo_pcp.lote_entrada leq
                         ON leq.id_lote_entrada = q.id_lote_entrada
                       JOIN karvo_pcp.lote_entrada le
                         ON le.numero_caixa = leq.numero_caixa
                       JOIN karvo_ven.item_pedido_lote itl
                         ON itl.id_item_pedido_lote = le.id_item_pedido_lote
                       JOIN karvo_ven.item_pedido it
                         ON it.sequencial_item_pedido = itl.sequencial_item_pedido
                       JOIN karvo_ven.pedido pe
                         ON pe.sequencial_pedido = it.sequencial_pedido)
         ORDER BY r.data::date DESC) romaneios
 ORDER BY 2 DESC
