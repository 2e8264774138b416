SELECT COUNT(*) FROM karvo_fis.empresa WHERE codigo_empresa = CAST(:empresa AS numeric)
