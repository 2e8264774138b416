SELECT * FROM (
/* Consulta */
)
/* Clausula WHERE */
/* Clausula ORDER BY */
