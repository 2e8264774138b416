SELECT NOME_ITEM FROM karvo.config_karvo
