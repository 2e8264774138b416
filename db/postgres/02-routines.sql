-- Server routines of the host system that the report module calls.
-- PostgreSQL has no packages: a package routine becomes a function named
-- <package>_<routine> in the package's schema.

CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public;

-- ------------------------------------------------------ application role
-- The hash of the application role's password. Only karvo_seguranca (the
-- owner of the checking routines) reads it; the login user cannot.
CREATE TABLE karvo.senha_papel (
    papel               varchar(63)   NOT NULL,
    hash_senha          text          NOT NULL,
    CONSTRAINT pk_senha_papel PRIMARY KEY (papel)
);

-- Checks the password and, when it matches, makes the session's login user a
-- member of karvo_user for the rest of the calling transaction (enable_role
-- revokes it again before it returns, so no login keeps the membership and
-- nobody can switch to the role without the password).
CREATE FUNCTION karvo.abrir_papel(p_password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_hash text;
BEGIN
    SELECT s.hash_senha INTO v_hash
      FROM karvo.senha_papel s
     WHERE s.papel = 'karvo_user';
    IF v_hash IS NULL OR p_password IS NULL
       OR public.crypt(p_password, v_hash) <> v_hash THEN
        RAISE EXCEPTION USING
            ERRCODE = 'invalid_password',
            MESSAGE = 'Senha inválida para habilitar o papel de aplicação KARVO_USER.',
            HINT    = 'Confira a senha do papel nas configurações do módulo.';
    END IF;
    -- One grant at a time: two sessions enabling the role at once would
    -- otherwise collide on the same membership row.
    PERFORM pg_advisory_xact_lock(hashtext('karvo.enable_role'));
    EXECUTE format('GRANT karvo_user TO %I', session_user);
END;
$$;

CREATE FUNCTION karvo.fechar_papel() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
    EXECUTE format('REVOKE karvo_user FROM %I', session_user);
END;
$$;

-- Enables the application role for the session. SECURITY INVOKER on purpose:
-- the role can only be switched outside a SECURITY DEFINER function.
CREATE FUNCTION karvo.enable_role(p_password text) RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM karvo.abrir_papel(p_password);
    PERFORM pg_catalog.set_config('role', 'karvo_user', false);
    PERFORM karvo.fechar_papel();
END;
$$;

-- -------------------------------------------------- national language
-- Dates travel in ISO form (the client driver parses them so) and text typed
-- as day/month/year is read in that order; numbers and money use the
-- point as decimal separator on the wire. karvo.nls records that it ran.
CREATE FUNCTION karvo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM pg_catalog.set_config('datestyle', 'ISO, DMY', false);
    PERFORM pg_catalog.set_config('intervalstyle', 'postgres', false);
    PERFORM pg_catalog.set_config('lc_numeric', 'C', false);
    PERFORM pg_catalog.set_config('lc_monetary', 'C', false);
    PERFORM pg_catalog.set_config('karvo.nls', 'on', false);
END;
$$;

-- ---------------------------------------------------- current company
-- Per-session state in the setting karvo.empresa. get returns null while no
-- company was ever set in the session.
CREATE FUNCTION karvo.pkg_karvo_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql
AS $$
    SELECT pg_catalog.set_config('karvo.empresa', coalesce(p_empresa::text, ''), false);
    SELECT NULL::void;
$$;

CREATE FUNCTION karvo.pkg_karvo_get_empresa() RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
    SELECT nullif(pg_catalog.current_setting('karvo.empresa', true), '')::numeric;
$$;

-- 1 when the session's login user (not the enabled role) may work with the
-- company, else 0.
CREATE FUNCTION karvo.permissao_empresa(p_empresa numeric) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
    SELECT CASE WHEN EXISTS (SELECT 1
                               FROM karvo.usuario_empresa u
                              WHERE u.usuario = session_user
                                AND u.codigo_empresa = p_empresa)
                THEN 1 ELSE 0 END;
$$;

-- ------------------------------------------------------------ invoices
-- The numbers of the order's valid (not cancelled) invoices, in ascending
-- order, joined by ', '. Null when the order has none.
CREATE FUNCTION karvo_ven.notas_pedido(p_sequencial_pedido numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
    SELECT string_agg(n.numero_nota::text, ', ' ORDER BY n.numero_nota)
      FROM karvo_ven.nota_saida n
     WHERE n.sequencial_pedido = p_sequencial_pedido
       AND n.situacao = 'N';
$$;

-- ---------------------------------------------------- conforming destinations
-- The destinations a carcass side conforms to, as one text: each destination's
-- sigla (its description when it has none), in destination key order, joined
-- by ', '. Side 'A' or 'B': records of that side and of the whole carcass;
-- side 'AB' (plants that do not disqualify by side): records of the whole
-- carcass and destinations recorded for both sides. Records tied to one piece
-- count only for that piece (p_id_lote_entrada). Null when there is none or
-- the side is not one of these.
--
-- Called once per piece (hundreds of thousands of calls for a month), so it
-- reads the carcass's few records once, in destination order from
-- ix_conformidade_registro, and decides each destination as its last record
-- goes by: no grouping or aggregate per call.
CREATE FUNCTION karvo_pec.pkg_destino_abate_concatena_destino(
    p_id_registro_abate numeric, p_banda text, p_id_lote_entrada numeric)
RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
DECLARE
    registro record;
    v_texto text;
    v_destino numeric;
    v_nome text;
    v_lado_a boolean := false;
    v_lado_b boolean := false;
    v_inteira boolean := false;
BEGIN
    IF p_banda IS NULL OR p_banda NOT IN ('A', 'B', 'AB') THEN
        RETURN NULL;
    END IF;
    -- A closing row without destination comes last, so the last destination
    -- is decided inside the loop like the others.
    FOR registro IN
        SELECT r.* FROM (
            SELECT c.id_destino_abate, c.banda, coalesce(d.sigla, d.descricao) AS nome
              FROM karvo_pec.conformidade_destino c
              JOIN karvo_pec.destino_abate d ON d.id_destino_abate = c.id_destino_abate
             WHERE c.id_registro_abate = p_id_registro_abate
               AND (c.id_lote_entrada IS NULL OR c.id_lote_entrada = p_id_lote_entrada)
            UNION ALL
            SELECT NULL, NULL, NULL) r
         ORDER BY r.id_destino_abate NULLS LAST
    LOOP
        IF v_destino IS DISTINCT FROM registro.id_destino_abate THEN
            -- The previous destination has all its records: add it when it conforms.
            IF v_destino IS NOT NULL AND v_nome IS NOT NULL
               AND (CASE p_banda
                        WHEN 'A' THEN v_lado_a OR v_inteira
                        WHEN 'B' THEN v_lado_b OR v_inteira
                        ELSE v_inteira OR (v_lado_a AND v_lado_b)
                    END) THEN
                v_texto := CASE WHEN v_texto IS NULL THEN v_nome ELSE v_texto || ', ' || v_nome END;
            END IF;
            v_destino := registro.id_destino_abate;
            v_nome := registro.nome;
            v_lado_a := false;
            v_lado_b := false;
            v_inteira := false;
        END IF;
        CASE registro.banda
            WHEN 'A' THEN v_lado_a := true;
            WHEN 'B' THEN v_lado_b := true;
            WHEN 'AB' THEN v_inteira := true;
            ELSE NULL;
        END CASE;
    END LOOP;
    RETURN v_texto;
END;
$$;
