select data_emissao_relatorio
  from karvo_pec.parametros
  where codigo_empresa = :codigo_empresa
