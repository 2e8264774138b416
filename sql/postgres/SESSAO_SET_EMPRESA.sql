SELECT karvo.pkg_karvo_set_empresa(CAST(:empresa AS numeric))
