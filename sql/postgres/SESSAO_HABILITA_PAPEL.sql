SELECT karvo.enable_role(:password)
