-- Orders of one packing list. The packing-list number is not a bind variable:
-- the caller writes it, as a plain integer, in place of both ROMANEIO markers
-- below; 0 lists every order that belongs to some packing list.
SELECT *
  FROM (SELECT p.sequencial_pedido       "Pedido",
               p.data_faturamento        "Data Emissão",
               p.codigo_empresa          "Código Empresa",
               p.sequencial_romaneio     "Romaneio"
          FROM karvo_ven.pedido p
         where p.sequencial_romaneio = CASE WHEN /*ROMANEIO*/ = 0 THEN p.sequencial_romaneio ELSE /*ROMANEIO*/ END) pedidos
