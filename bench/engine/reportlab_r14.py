#!/usr/bin/python3
"""The shipping-map-shaped benchmark report drawn with ReportLab, for comparison.

Reads the rows the engine benchmark wrote (tab-separated, header line first)
and draws the same layout on a ReportLab canvas: page header, five nested
groups with their headers and footers (counts and weight sums), one line per
row with ten boxes and a destination text that wraps at any character, page
footers with "Página N de M", and the grand total. Prints the processor time
(and wall time) to lay out and write the PDF; reading the rows is not timed.

Usage: reportlab_r14.py rows.tsv out.pdf
"""
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

PAGE_W, PAGE_H = A4
MARGIN = 6.35 * mm
BODY_W = PAGE_W - 2 * MARGIN
HEADER_H, FOOTER_H = 50.01 * mm, 3.70 * mm
REGULAR, BOLD, ITALIC, BOLD_ITALIC = "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"
LINE_H = 8 * 1.15  # points per memo line at 8 pt

COLUMNS = [("Câmara", "CAMARA", 0.00, 13.33), ("Lote", "LOTE", 13.06, 8.36),
           ("Sequêncial", "SEQUENCIA_ABATE", 21.16, 18.42), ("Banda", "BANDA", 39.32, 11.24),
           ("SISBOV", "NUMERO_DIA", 50.30, 33.19), ("Peso (kg)", "PESO", 83.22, 18.99),
           ("SIF", "CODIGO_SIF", 101.95, 8.10), ("Horário", "HORARIO_EXPEDICAO", 109.79, 21.69),
           ("Habilitação", "HABILITACAO", 131.21, 18.82), ("Conforme Para", "STATUS", 149.76, 47.27)]
GROUPS = ["GRUPO", "DATA_SAIDA", "SEQUENCIAL_PEDIDO", "NOTA_SAIDA", "CODIGO_PRODUTO"]


def weight(value):
    text = "{:,.3f}".format(abs(value)).replace(",", "\x00").replace(".", ",").replace("\x00", ".")
    return "-" + text if value < 0 else text


_CHAR_WIDTHS = {}


def char_width(ch, font, size):
    key = (ch, font, size)
    w = _CHAR_WIDTHS.get(key)
    if w is None:
        w = _CHAR_WIDTHS[key] = stringWidth(ch, font, size)
    return w


def wrap_any(text, width, font, size):
    """Breaks at any character, as the layout's destination memo does."""
    lines, start, used = [], 0, 0.0
    for i, ch in enumerate(text):
        w = char_width(ch, font, size)
        if used + w > width and i > start:
            lines.append(text[start:i])
            start, used = i, 0.0
        used += w
    lines.append(text[start:])
    return lines


class Report:
    def __init__(self, path, rows, columns):
        self.c = canvas.Canvas(path, pagesize=A4, pageCompression=1)
        self.c.setTitle("R14 - Mapeamento Expedição Quartos")
        self.rows, self.col = rows, {name: i for i, name in enumerate(columns)}
        self.page = 0
        self.y = None
        self.first_row = None
        self.emitted = time.strftime("%d/%m/%Y %H:%M")

    def v(self, row, name):
        return row[self.col[name]]

    # Pages ------------------------------------------------------------
    def new_page(self, row):
        if self.page:
            self.page_footer()
            self.c.showPage()
        self.page += 1
        self.page_header(row)
        self.y = PAGE_H - MARGIN - HEADER_H

    def page_header(self, row):
        c, top = self.c, PAGE_H - MARGIN
        c.setFont(BOLD, 14)
        c.drawRightString(MARGIN + 194.74 * mm, top - 16 * mm, "Mapeamento Expedição Quartos")
        c.setLineWidth(0.75)
        c.rect(MARGIN, top - 49.45 * mm, BODY_W, 32.25 * mm)
        labels = [("Linha Produção:", self.v(row, "LINHA_PRODUCAO"), 19.58), ("Família:", "<Todas>", 24.08),
                  ("Habilitação:", "<Todas>", 28.57), ("Romaneio:", "<Todos>", 32.81), ("Pedido:", "<Todos>", 37.04)]
        for caption, value, t in labels:
            c.setFont(BOLD, 8)
            c.drawRightString(MARGIN + 34.4 * mm, top - t * mm - 7, caption)
            c.setFont(REGULAR, 8)
            c.drawString(MARGIN + 35.98 * mm, top - t * mm - 7, value)
        c.setFillColorRGB(0.933, 0.933, 0.933)
        c.rect(MARGIN + 186.53 * mm, top - 40.48 * mm, 10.58 * mm, 6.35 * mm, stroke=0, fill=1)
        c.setFillColorRGB(0, 0, 0)
        c.setFont(BOLD, 11)
        c.drawRightString(MARGIN + 195.23 * mm, top - 38.5 * mm, "R14")
        c.setFont(ITALIC, 8)
        c.drawRightString(MARGIN + 184.41 * mm, top - 39 * mm, self.v(row, "SIF"))

    def page_footer(self):
        c, y = self.c, MARGIN + FOOTER_H
        c.line(MARGIN, y, MARGIN + BODY_W, y)
        c.setFont(REGULAR, 8)
        c.drawString(MARGIN, y - 7, "VALDRENA Software")
        c.drawRightString(MARGIN + 65.04 * mm, y - 7, "Usuário:")
        c.drawString(MARGIN + 65.88 * mm, y - 7, self.user)
        c.drawRightString(MARGIN + 148.03 * mm, y - 7, "Emissão:")
        c.drawString(MARGIN + 148.70 * mm, y - 7, self.emitted)
        c.drawRightString(MARGIN + 187.6 * mm, y - 7, "Página %d de" % self.page)
        c.doForm("pageCount")  # the total is known only at the end

    def room(self):
        return self.y - (MARGIN + FOOTER_H)

    def need(self, height, row):
        if height > self.room():
            self.new_page(row)
            self.reprint_invoice_header(row)

    # Bands ------------------------------------------------------------
    def boxes(self, top, height, cells):
        p = self.c.beginPath()
        for left, width in cells:
            p.rect(MARGIN + left * mm, top - height, width * mm, height)
        self.c.drawPath(p, stroke=1, fill=0)

    def type_header(self, row):
        c, h = self.c, 5.03 * mm
        c.setFont(BOLD, 10)
        c.drawString(MARGIN + 2.12 * mm, self.y - 10, self.v(row, "GRUPO"))
        c.line(MARGIN, self.y, MARGIN, self.y - h)
        c.line(MARGIN + BODY_W, self.y, MARGIN + BODY_W, self.y - h)
        c.rect(MARGIN, self.y - h, BODY_W, 0.27 * mm, stroke=0, fill=1)
        self.y -= h

    def date_header(self, row):
        c, h = self.c, 8.73 * mm
        c.setFont(BOLD, 10)
        c.drawRightString(MARGIN + 29.99 * mm, self.y - 9, "Data Expedição:")
        c.drawString(MARGIN + 30.16 * mm, self.y - 9, self.v(row, "DATA_SAIDA"))
        c.drawRightString(MARGIN + 30.26 * mm, self.y - 4.5 * mm - 9, "Rastreabilidade:")
        c.drawString(MARGIN + 30.16 * mm, self.y - 4.5 * mm - 9, self.v(row, "RASTREABILIDADE"))
        c.line(MARGIN, self.y, MARGIN, self.y - h)
        c.line(MARGIN + BODY_W, self.y, MARGIN + BODY_W, self.y - h)
        self.y -= h

    def invoice_header(self, row):
        c, top = self.c, self.y
        c.setFillColorRGB(0.937, 0.937, 0.937)
        c.rect(MARGIN, top - 7.41 * mm, BODY_W, 7.41 * mm, stroke=0, fill=1)
        c.setFillColorRGB(0, 0, 0)
        c.setFont(BOLD, 9)
        base = top - 1.85 * mm - 8
        for left, text in ((1.59, "Pedido:"), (14.02, self.v(row, "NUMERO_PEDIDO")), (36.52, "NF:"),
                           (42.60, self.v(row, "NOTA_SAIDA")), (84.67, "Cliente:"), (97.11, self.v(row, "CLIENTE"))):
            c.drawString(MARGIN + left * mm, base, text)
        self.boxes(top - 7.41 * mm, 8.73 * mm, [(l, w) for _, _, l, w in COLUMNS])
        for caption, _, left, width in COLUMNS:
            c.drawCentredString(MARGIN + (left + width / 2) * mm, top - 9.53 * mm - 8, caption)
        self.y -= 16.14 * mm

    def product_header(self, row):
        c, h = self.c, 4.76 * mm
        c.rect(MARGIN, self.y - h, BODY_W, h)
        c.setFont(BOLD_ITALIC, 9)
        c.drawString(MARGIN + 3.70 * mm, self.y - 8.5, "Produto:")
        c.drawRightString(MARGIN + 34.93 * mm, self.y - 8.5, self.v(row, "CODIGO_PRODUTO"))
        c.drawString(MARGIN + 36.78 * mm, self.y - 8.5, self.v(row, "DESCRICAO_PRODUTO"))
        self.y -= h

    def footer(self, caption, count, total, height=4.76 * mm):
        c = self.c
        c.rect(MARGIN, self.y - height, BODY_W, height)
        c.setFont(BOLD, 9)
        base = self.y - 8.5
        c.drawRightString(MARGIN + 22.49 * mm, base, caption)
        c.drawRightString(MARGIN + 40.75 * mm, base, str(count))
        c.drawString(MARGIN + 41.80 * mm, base, "Peças")
        c.drawRightString(MARGIN + 101.41 * mm, base, weight(total))
        c.drawCentredString(MARGIN + 103.80 * mm, base, "kg")
        self.y -= height

    def detail(self, row):
        c = self.c
        status = self.v(row, "STATUS")
        memo_w = 45.67 * mm
        lines = wrap_any(status, memo_w, REGULAR, 8) if stringWidth(status, REGULAR, 8) > memo_w else [status]
        height = max(3.44 * mm, len(lines) * LINE_H)
        self.need(height, row)
        top = self.y
        self.boxes(top, height, [(l, w) for _, _, l, w in COLUMNS])
        c.setFont(REGULAR, 8)
        base = top - 7
        for _, field, left, width in COLUMNS[:-1]:
            value = self.v(row, field)
            if field == "PESO":
                value = weight(float(value))
            c.drawCentredString(MARGIN + (left + width / 2) * mm, base, value)
        centre = MARGIN + (149.76 + 47.27 / 2) * mm
        for i, line in enumerate(lines):
            c.drawCentredString(centre, base - i * LINE_H, line)
        self.y -= height

    def reprint_invoice_header(self, row):
        if self.open_invoice:
            self.invoice_header(row)

    # The walk ---------------------------------------------------------
    def run(self):
        rows = self.rows
        self.user = self.v(rows[0], "USUARIO")
        keys = [self.col[g] for g in GROUPS]
        counts = [0] * 5
        sums = [0.0] * 5
        grand_n, grand_w = 0, 0.0
        self.open_invoice = False
        prev = None
        peso = self.col["PESO"]
        footers = [("Total Família", 4.50 * mm), ("Total Data", 4.50 * mm), (None, 0.27 * mm),
                   ("Total NF", 4.76 * mm), ("Total Produto", 4.76 * mm)]
        self.new_page(rows[0])
        for row in rows:
            level = 0 if prev is None else next((i for i, k in enumerate(keys) if row[k] != prev[k]), 5)
            if prev is not None and level < 5:
                for g in range(4, level - 1, -1):
                    caption, h = footers[g]
                    self.need(h, prev)
                    if caption:
                        self.footer(caption, counts[g], sums[g], h)
                    else:
                        self.c.line(MARGIN, self.y, MARGIN + BODY_W, self.y)
                        self.y -= h
                    counts[g], sums[g] = 0, 0.0
                self.open_invoice = self.open_invoice and level > 3
            if level <= 1 and prev is not None:
                self.new_page(row)  # a new shipping date starts a new page
            if level == 0 and self.room() < 40 * mm:
                self.new_page(row)  # keep the quarter type's start together
            if level <= 0:
                self.type_header(row)
            if level <= 1:
                self.date_header(row)
            if level <= 3:
                self.need(16.14 * mm + 3.44 * mm, row)
                self.invoice_header(row)
                self.open_invoice = True
            if level <= 4:
                self.need(4.76 * mm + 3.44 * mm, row)
                self.product_header(row)
            self.detail(row)
            w = float(row[peso])
            for g in range(5):
                counts[g] += 1
                sums[g] += w
            grand_n += 1
            grand_w += w
            prev = row
        for g in range(4, -1, -1):
            caption, h = footers[g]
            self.need(h, prev)
            if caption:
                self.footer(caption, counts[g], sums[g], h)
        self.need(10.85 * mm, prev)
        self.footer("Total Geral", grand_n, grand_w, 5.56 * mm)
        self.page_footer()
        self.c.showPage()
        self.c.beginForm("pageCount")
        self.c.setFont(REGULAR, 8)
        self.c.drawString(MARGIN + 187.9 * mm, MARGIN + FOOTER_H - 7, str(self.page))
        self.c.endForm()
        self.c.save()
        return self.page


def main():
    tsv, pdf = sys.argv[1], sys.argv[2]
    with open(tsv, encoding="utf-8") as f:
        columns = f.readline().rstrip("\n").split("\t")
        rows = [line.rstrip("\n").split("\t") for line in f]
    start, wall = time.process_time(), time.perf_counter()
    pages = Report(pdf, rows, columns).run()
    print("reportlab %d rows: cpu %.3f s (wall %.3f s), %d pages"
          % (len(rows), time.process_time() - start, time.perf_counter() - wall, pages))


if __name__ == "__main__":
    main()
