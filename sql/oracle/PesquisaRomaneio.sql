SELECT sequencial_romaneio                   "Romaneio",
       data                                  "Data"
  FROM (SELECT R.SEQUENCIAL_ROMANEIO,
               to_date(R.DATA,'DD/MM/YYYY') DATA
          FROM KARVO_VEN.ROMANEIO R
         WHERE R.SEQUENCIAL_ROMANEIO IN
               (SELECT pe.sequencial_romaneio
                  FROM karvo_pcp.quarteio q,
                       karvo_pec.registro_abate r,
                       karvo_pcp.lote_entrada leq,
                       karvo_pcp.lote_entrada le,
                       karvo_ven.item_pedido_lote itl,
                       karvo_ven.item_pedido it,
                       karvo_ven.pedido pe
                 WHERE r.id_registro_abate = q.id_registro_abate
                   AND leq.id_lote_entrada = q.id_lote_entrada
                   AND leq.numero_caixa = le.numero_caixa
                   AND le.id_item_pedido_lote = itl.id_item_pedido_lote
                   AND it.sequencial_item_pedido = itl.sequencial_item_pedido
                   AND it.sequencial_pedido = pe.sequencial_pedido)
         ORDER BY to_date(R.DATA,'DD/MM/YYYY') DESC)
 ORDER BY 2 DESC
