SELECT karvo.set_nls_parameters()
