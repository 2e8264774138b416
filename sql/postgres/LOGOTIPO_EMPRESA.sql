SELECT logotipo FROM karvo_fis.empresa
 WHERE codigo_empresa = karvo.pkg_karvo_get_empresa()
