SELECT id_destino_abate                      "Código",
       concat(sigla, ' - ', descricao)       "Descrição",
       ativo
  FROM karvo_pec.destino_abate
UNION ALL
SELECT 0                                     "Código",
       '< Todos >'                           "Descrição",
       0                                     ativo
