SELECT count(CASE WHEN tmp.referencia_rastreabilidade = 1 THEN 1 END) AS quantidade_traseiro,
       count(CASE WHEN tmp.referencia_rastreabilidade = 3 THEN 1 END) AS quantidade_dianteiro,
       count(CASE WHEN tmp.referencia_rastreabilidade = 2 THEN 1 END) AS quantidade_pa,
       sum(CASE WHEN tmp.referencia_rastreabilidade = 1 THEN tmp.peso ELSE 0 END) AS peso_traseiro,
       sum(CASE WHEN tmp.referencia_rastreabilidade = 3 THEN tmp.peso ELSE 0 END) AS peso_dianteiro,
       sum(CASE WHEN tmp.referencia_rastreabilidade = 2 THEN tmp.peso ELSE 0 END) AS peso_pa,
       count(1) AS quantidade_classificacao,
       sum(tmp.peso) AS peso_classificacao,
       tmp.classificacao_rastreabilidade,
       tmp.descricao_destino,
       tmp.resultado_classificacao
  FROM (
    SELECT DISTINCT
            ipl.peso,
            lo.id_lote_entrada,
            da.sigla AS classificacao_rastreabilidade,
            concat(da.sigla, ' - ', da.descricao) AS descricao_destino,
            f.referencia_rastreabilidade,
            r.resultado_classificacao,
            coalesce(lo.codigo_sif, lp.sif, emp.sif) AS codigo_sif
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
             ON ea.id_endereco_almoxarifado = r.id_endereco_almoxarifado
           LEFT JOIN karvo_mat.camara ca
             ON ca.id_camara = ea.id_camara
           JOIN karvo_pec.destino_abate da
             ON da.id_destino_abate = coalesce(r.procedencia_final, r.procedencia_final_b, l.id_destino_abate, lo.procedencia)
           LEFT JOIN karvo_pec.dia dia
             ON dia.id_dia = r.id_dia
           LEFT JOIN karvo_ven.romaneio ro
             ON ro.sequencial_romaneio = p.sequencial_romaneio
           LEFT JOIN karvo_pec.parametros pa
             ON pa.codigo_empresa = r.codigo_empresa
     WHERE lp.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
       AND q.banda = 1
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
    SELECT DISTINCT
            ipl.peso,
            lo.id_lote_entrada,
            da.sigla AS classificacao_rastreabilidade,
            concat(da.sigla, ' - ', da.descricao) AS descricao_destino,
            f.referencia_rastreabilidade,
            r.resultado_classificacao,
            coalesce(lo.codigo_sif, lp.sif, emp.sif) AS codigo_sif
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
             ON ea.id_endereco_almoxarifado = coalesce(r.id_endereco_almoxarifado_b, r.id_endereco_almoxarifado)
           LEFT JOIN karvo_mat.camara ca
             ON ca.id_camara = ea.id_camara
           JOIN karvo_pec.destino_abate da
             ON da.id_destino_abate = coalesce(r.procedencia_final_b, r.procedencia_final, l.id_destino_abate, lo.procedencia)
           LEFT JOIN karvo_pec.dia dia
             ON dia.id_dia = r.id_dia
           LEFT JOIN karvo_ven.romaneio ro
             ON ro.sequencial_romaneio = p.sequencial_romaneio
           LEFT JOIN karvo_pec.parametros pa
             ON pa.codigo_empresa = r.codigo_empresa
     WHERE lp.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
       AND q.banda = 2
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
    SELECT DISTINCT
            ipl.peso,
            lo.id_lote_entrada,
            da.sigla AS classificacao_rastreabilidade,
            concat(da.sigla, ' - ', da.descricao) AS descricao_destino,
            f.referencia_rastreabilidade,
            r.resultado_classificacao,
            coalesce(lo.codigo_sif, lp.sif, emp.sif) AS codigo_sif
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
       ) tmp
 GROUP BY tmp.classificacao_rastreabilidade,
          tmp.descricao_destino,
          tmp.resultado_classificacao
 ORDER BY tmp.descricao_destino, tmp.resultado_classificacao
