select codigo_familia "Código",
       descricao "Descrição",
       ativo
  from karvo_pcp.familia
 where referencia_rastreabilidade in (1, 2, 3)
union
select 0 "Código",
       '<Todas>' "Descrição",
       0 ativo
order by 1
