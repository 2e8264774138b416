SELECT * FROM (
/* Consulta */
) PESQUISA
/* Clausula WHERE */
/* Clausula ORDER BY */
