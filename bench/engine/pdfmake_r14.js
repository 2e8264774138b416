'use strict';
// The shipping-map-shaped benchmark report drawn with pdfmake, for comparison.
//
// Reads the rows the engine benchmark wrote (tab-separated, header line first)
// and builds the same layout as a pdfmake document: page header and footer
// ("Página N de M"), five nested groups with their headers and footers
// (counts and weight sums), one line per row with ten boxes and the
// destination text, and the grand total. As pdfmake documents are written,
// each invoice is a table whose two header rows (invoice band and column
// captions) repeat on a new page, and a new shipping date starts a new page.
// pdfmake wraps the destination at word boundaries (not at any character),
// and has no cheap way to keep a quarter type's start with its first rows.
// Prints the processor time (and wall time) to build the document and write
// the PDF, pages and peak memory; reading the rows is not timed.
//
// Usage: node pdfmake_r14.js rows.tsv out.pdf NODE_MODULES_DIR

const fs = require('fs');
const path = require('path');

const [tsvPath, pdfPath, modulesDir] = process.argv.slice(2);
if (!tsvPath || !pdfPath || !modulesDir) {
  console.error('usage: node pdfmake_r14.js rows.tsv out.pdf NODE_MODULES_DIR');
  process.exit(2);
}
const pdfmake = require(path.join(modulesDir, 'pdfmake'));

const MM = 72 / 25.4;
const MARGIN = 6.35 * MM;
const BODY_W = 210 * MM - 2 * MARGIN;
const HEADER_H = 50.01 * MM;
const FOOTER_H = 3.70 * MM;
const FONT_DIR = '/usr/share/fonts/truetype/liberation';

// Caption, field, left and width in millimetres, as the layout has them.
const COLUMNS = [['Câmara', 'CAMARA', 0.00, 13.33], ['Lote', 'LOTE', 13.06, 8.36],
  ['Sequêncial', 'SEQUENCIA_ABATE', 21.16, 18.42], ['Banda', 'BANDA', 39.32, 11.24],
  ['SISBOV', 'NUMERO_DIA', 50.30, 33.19], ['Peso (kg)', 'PESO', 83.22, 18.99],
  ['SIF', 'CODIGO_SIF', 101.95, 8.10], ['Horário', 'HORARIO_EXPEDICAO', 109.79, 21.69],
  ['Habilitação', 'HABILITACAO', 131.21, 18.82], ['Conforme Para', 'STATUS', 149.76, 47.27]];
const GROUPS = ['GRUPO', 'DATA_SAIDA', 'SEQUENCIAL_PEDIDO', 'NOTA_SAIDA', 'CODIGO_PRODUTO'];
// Column widths from one column's left to the next (the boxes share their edges).
const WIDTHS = COLUMNS.map((c, i) => ((i + 1 < COLUMNS.length ? COLUMNS[i + 1][2] : c[2] + c[3]) - c[2]) * MM);

// Resident memory figures of this process, in KB.
function statusKb(key) {
  const line = fs.readFileSync('/proc/self/status', 'utf8').split('\n').find((l) => l.startsWith(key));
  return line ? parseInt(line.slice(key.length), 10) : -1;
}

// Restarts the peak (VmHWM) from the current resident size.
function resetPeak() {
  try { fs.writeFileSync('/proc/self/clear_refs', '5'); } catch (e) { /* the peak then counts from the start */ }
}

function cpuSeconds() {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1e6;
}

const weightFormat = new Intl.NumberFormat('pt-BR', { minimumFractionDigits: 3, maximumFractionDigits: 3 });
const weight = (v) => weightFormat.format(v);

// Cell paddings that give a detail line about the layout's 3.44 mm.
const tight = {
  paddingLeft: () => 1, paddingRight: () => 1, paddingTop: () => 0.4, paddingBottom: () => 0.2,
  hLineWidth: () => 0.75, vLineWidth: () => 0.75,
};

function span(node) {
  return [Object.assign({ colSpan: COLUMNS.length }, node), ...Array(COLUMNS.length - 1).fill({})];
}

function totalsLine(caption, count, total) {
  return {
    columns: [
      { width: 22.49 * MM, text: caption, alignment: 'right', bold: true },
      { width: 18.26 * MM, text: String(count), alignment: 'right', bold: true },
      { width: 43.27 * MM, text: ' Peças', bold: true },
      { width: 17.39 * MM, text: weight(total), alignment: 'right', bold: true },
      { width: 'auto', text: ' kg', bold: true },
    ],
    fontSize: 9,
  };
}

// A full-width band with a frame, used for the group footers outside the tables.
function framed(node, heightMm) {
  return {
    table: { widths: [BODY_W - 2], heights: [heightMm * MM - 2], body: [[node]] },
    layout: { paddingLeft: () => 0, paddingRight: () => 0, paddingTop: () => 1.5, paddingBottom: () => 0,
      hLineWidth: () => 0.75, vLineWidth: () => 0.75 },
  };
}

function build(columns, rows, emitted) {
  const col = Object.fromEntries(columns.map((n, i) => [n, i]));
  const keys = GROUPS.map((g) => col[g]);
  const peso = col.PESO;
  const first = rows[0];
  const content = [];
  const counts = [0, 0, 0, 0, 0];
  const sums = [0, 0, 0, 0, 0];
  let grandN = 0;
  let grandW = 0;
  let table = null; // the open invoice's table body
  let prev = null;

  const closeGroup = (g) => {
    const captions = ['Total Família', 'Total Data', null, 'Total NF', 'Total Produto'];
    if (g === 4) {
      table.push(span(totalsLine('Total Produto', counts[4], sums[4])));
    } else if (g === 3) {
      table.push(span(totalsLine('Total NF', counts[3], sums[3])));
      table = null;
    } else if (g === 2) {
      content.push({ canvas: [{ type: 'rect', x: 0, y: 0, w: BODY_W, h: 0.27 * MM, color: 'black' }] });
    } else {
      content.push(framed(totalsLine(captions[g], counts[g], sums[g]), 4.5));
    }
    counts[g] = 0;
    sums[g] = 0;
  };

  for (const row of rows) {
    let level = 5;
    if (prev === null) level = 0;
    else for (let i = 0; i < 5; i++) if (row[keys[i]] !== prev[keys[i]]) { level = i; break; }
    if (prev !== null && level < 5) for (let g = 4; g >= level; g--) closeGroup(g);
    if (level <= 0) {
      content.push({
        text: row[col.GRUPO], bold: true, fontSize: 10, margin: [2.12 * MM, 1, 0, 1],
        pageBreak: prev !== null ? 'before' : undefined,
      });
      content.push({ canvas: [{ type: 'rect', x: 0, y: 0, w: BODY_W, h: 0.27 * MM, color: 'black' }] });
    }
    if (level <= 1) {
      content.push({
        table: {
          widths: [30 * MM, '*'],
          body: [[{ text: 'Data Expedição:', alignment: 'right' }, row[col.DATA_SAIDA]],
            [{ text: 'Rastreabilidade:', alignment: 'right' }, row[col.RASTREABILIDADE]]],
        },
        layout: 'noBorders', bold: true, fontSize: 10,
        pageBreak: level === 1 ? 'before' : undefined,
      });
    }
    if (level <= 3) {
      table = [
        span({
          columns: [{ width: 12.43 * MM, text: 'Pedido:' }, { width: 22.5 * MM, text: row[col.NUMERO_PEDIDO] },
            { width: 6.08 * MM, text: 'NF:' }, { width: 42.07 * MM, text: row[col.NOTA_SAIDA] },
            { width: 12.44 * MM, text: 'Cliente:' }, { width: '*', text: row[col.CLIENTE] }],
          fillColor: '#efefef', bold: true, fontSize: 9, margin: [1.59 * MM, 3, 0, 3],
        }),
        COLUMNS.map(([caption]) => ({ text: caption, bold: true, fontSize: 9, alignment: 'center', margin: [0, 4, 0, 4] })),
      ];
      content.push({ table: { headerRows: 2, widths: WIDTHS, body: table }, layout: tight, fontSize: 8 });
    }
    if (level <= 4) {
      table.push(span({
        columns: [{ width: 13.25 * MM, text: 'Produto:' }, { width: 17.98 * MM, text: row[col.CODIGO_PRODUTO], alignment: 'right' },
          { width: '*', text: ' ' + row[col.DESCRICAO_PRODUTO] }],
        bold: true, italics: true, fontSize: 9, margin: [3.70 * MM, 1, 0, 1],
      }));
    }
    table.push(COLUMNS.map(([, field]) => ({
      text: field === 'PESO' ? weight(parseFloat(row[peso])) : row[col[field]], alignment: 'center',
    })));
    const w = parseFloat(row[peso]);
    for (let g = 0; g < 5; g++) { counts[g]++; sums[g] += w; }
    grandN++;
    grandW += w;
    prev = row;
  }
  for (let g = 4; g >= 0; g--) closeGroup(g);
  content.push(framed(totalsLine('Total Geral', grandN, grandW), 5.56));

  return {
    pageSize: 'A4',
    pageMargins: [MARGIN, MARGIN + HEADER_H, MARGIN, MARGIN + FOOTER_H],
    info: { title: 'R14 - Mapeamento Expedição Quartos' },
    defaultStyle: { font: 'LiberationSans', fontSize: 8, lineHeight: 1.0 },
    header: () => ({
      margin: [MARGIN, MARGIN, MARGIN, 0],
      stack: [
        { text: 'Mapeamento Expedição Quartos', bold: true, fontSize: 14, alignment: 'right', margin: [0, 11.64 * MM, 2.56 * MM, 0] },
        { canvas: [{ type: 'rect', x: 0, y: 0, w: BODY_W, h: 32.25 * MM, lineWidth: 0.75 }], absolutePosition: { x: MARGIN, y: MARGIN + 17.2 * MM } },
        ...[['Linha Produção:', first[col.LINHA_PRODUCAO], 19.58], ['Família:', '<Todas>', 24.08], ['Habilitação:', '<Todas>', 28.57],
          ['Romaneio:', '<Todos>', 32.81], ['Pedido:', '<Todos>', 37.04]].map(([caption, value, top]) => ({
          absolutePosition: { x: MARGIN, y: MARGIN + top * MM },
          columns: [{ width: 34.4 * MM, text: caption, bold: true, alignment: 'right' }, { width: 1.58 * MM, text: '' }, { width: 106.36 * MM, text: value }],
          fontSize: 8,
        })),
        { canvas: [{ type: 'rect', x: 0, y: 0, w: 10.58 * MM, h: 6.35 * MM, color: '#eeeeee' }], absolutePosition: { x: MARGIN + 186.53 * MM, y: MARGIN + 34.13 * MM } },
        { text: 'R14', bold: true, fontSize: 11, absolutePosition: { x: MARGIN + 187.6 * MM, y: MARGIN + 34.6 * MM } },
        { columns: [{ width: 184.41 * MM, text: first[col.SIF], italics: true, fontSize: 8, alignment: 'right' }], absolutePosition: { x: MARGIN, y: MARGIN + 36 * MM } },
      ],
    }),
    footer: (currentPage, pageCount) => ({
      margin: [MARGIN, 0, MARGIN, 0],
      stack: [
        { canvas: [{ type: 'line', x1: 0, y1: 0, x2: BODY_W, y2: 0, lineWidth: 0.75 }] },
        {
          columns: [{ width: 54.5 * MM, text: 'VALDRENA Software' }, { width: 10.54 * MM, text: 'Usuário:', alignment: 'right' },
            { width: 71.22 * MM, text: ' ' + first[col.USUARIO] }, { width: 11.77 * MM, text: 'Emissão:', alignment: 'right' },
            { width: 22.01 * MM, text: ' ' + emitted }, { width: '*', text: `Página ${currentPage} de ${pageCount}`, alignment: 'right' }],
          fontSize: 8,
        },
      ],
    }),
    content,
  };
}

async function main() {
  const lines = fs.readFileSync(tsvPath, 'utf8').split('\n');
  const columns = lines[0].split('\t');
  const rows = [];
  for (let i = 1; i < lines.length; i++) if (lines[i].length) rows.push(lines[i].split('\t'));
  lines.length = 0;
  const font = (name) => path.join(FONT_DIR, `LiberationSans-${name}.ttf`);
  pdfmake.setUrlAccessPolicy(() => false);
  pdfmake.setLocalAccessPolicy((file) => file.startsWith(FONT_DIR));
  pdfmake.addFonts({ LiberationSans: { normal: font('Regular'), bold: font('Bold'), italics: font('Italic'), bolditalics: font('BoldItalic') } });
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const emitted = `${two(now.getDate())}/${two(now.getMonth() + 1)}/${now.getFullYear()} ${two(now.getHours())}:${two(now.getMinutes())}`;

  const baselineKb = statusKb('VmRSS:');
  resetPeak();
  const cpuStart = cpuSeconds();
  const wallStart = process.hrtime.bigint();
  let pages = 0;
  const doc = build(columns, rows, emitted);
  const footer = doc.footer;
  doc.footer = (currentPage, pageCount) => { pages = pageCount; return footer(currentPage, pageCount); };
  await pdfmake.createPdf(doc).write(pdfPath);
  const cpu = cpuSeconds() - cpuStart;
  const wall = Number(process.hrtime.bigint() - wallStart) / 1e9;
  const aboveKb = statusKb('VmHWM:') - baselineKb;
  console.log(`pdfmake ${rows.length} rows: cpu ${cpu.toFixed(3)} s (wall ${wall.toFixed(3)} s), ${pages} pages, `
    + `peak ${aboveKb} KB above a baseline of ${Math.round(baselineKb / 1024)} MB (${(aboveKb / rows.length).toFixed(3)} KB/row)`);
}

main().catch((e) => { console.error(e); process.exit(1); });
