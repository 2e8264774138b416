SELECT T.*  FROM (
/* Consulta */
) T 
/* Clausula WHERE */
/* Clausula ORDER BY */
