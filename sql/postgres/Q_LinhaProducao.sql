select /*PRG#8434*/ *
 from(
select l.id_linha_producao,
       l.codigo_empresa,
       l.descricao descricao,
       CASE WHEN l.codigo_empresa IS NOT DISTINCT FROM karvo.pkg_karvo_get_empresa() THEN 1 ELSE 2 END campo_ordem
from karvo_pcp.linha_producao l
     join karvo_fis.empresa e
       on l.codigo_empresa = e.codigo_empresa
where l.Ativa=1
  AND karvo.permissao_empresa( e.codigo_empresa) = 1
  AND l.tipo_processo = 'M'
) linhas
order by campo_ordem, descricao
