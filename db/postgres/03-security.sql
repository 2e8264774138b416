-- Roles and rights. Run by the cluster's superuser with the psql variables
-- app_password (login of karvo_app) and role_password (the application
-- role's password, kept here only as a bcrypt hash).
--
-- karvo_user   the application role: reads every table the module needs.
-- karvo_app    the login: no right on the data; it may only call
--              karvo.enable_role, which checks the role password.
-- karvo_seguranca  owns the password hash and the routines that read it.

CREATE ROLE karvo_user NOLOGIN;
CREATE ROLE karvo_seguranca NOLOGIN NOINHERIT;
GRANT karvo_user TO karvo_seguranca WITH ADMIN OPTION;
CREATE ROLE karvo_app LOGIN NOINHERIT PASSWORD :'app_password';

INSERT INTO karvo.senha_papel (papel, hash_senha)
VALUES ('karvo_user', public.crypt(:'role_password', public.gen_salt('bf', 8)));

ALTER TABLE karvo.senha_papel OWNER TO karvo_seguranca;
ALTER FUNCTION karvo.abrir_papel(text) OWNER TO karvo_seguranca;
ALTER FUNCTION karvo.fechar_papel() OWNER TO karvo_seguranca;
-- A wrong password must not reach the server's log: the client driver writes
-- bound values into the statement text (EXECUTE ... ('value')), and the server
-- logs the text of a statement that fails. While the check runs, a failing
-- statement is not logged (the error message itself still is).
GRANT SET ON PARAMETER log_min_error_statement TO karvo_seguranca;
ALTER FUNCTION karvo.abrir_papel(text) SET log_min_error_statement = 'panic';
GRANT USAGE ON SCHEMA karvo TO karvo_seguranca;

REVOKE ALL ON ALL FUNCTIONS IN SCHEMA karvo, karvo_ven, karvo_pec FROM PUBLIC;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

GRANT USAGE ON SCHEMA karvo TO karvo_app;
GRANT EXECUTE ON FUNCTION karvo.enable_role(text), karvo.abrir_papel(text) TO karvo_app, karvo_user;

GRANT USAGE ON SCHEMA karvo, karvo_fis, karvo_fin, karvo_mat, karvo_pcp, karvo_pec, karvo_ven
    TO karvo_user;
GRANT SELECT ON ALL TABLES IN SCHEMA karvo, karvo_fis, karvo_fin, karvo_mat, karvo_pcp,
    karvo_pec, karvo_ven TO karvo_user;
REVOKE ALL ON karvo.senha_papel FROM karvo_user;
GRANT EXECUTE ON FUNCTION
    karvo.fechar_papel(),
    karvo.set_nls_parameters(),
    karvo.pkg_karvo_set_empresa(numeric),
    karvo.pkg_karvo_get_empresa(),
    karvo.permissao_empresa(numeric),
    karvo_ven.notas_pedido(numeric),
    karvo_pec.pkg_destino_abate_concatena_destino(numeric, text, numeric)
    TO karvo_user;
