#!/usr/bin/env node
// Kinds of values in the Oracle statements, read from the Oracle grammar's
// parse tree, for two faults Oracle only shows when the statement runs:
//
//   * DECODE gives its result the type of its FIRST result. A DECODE whose
//     first result is a number and a later one a text fails with ORA-01722
//     as soon as that text is not a number ("3001, 3002"). So a DECODE with
//     a text among its later results must start with a text result.
//   * The branches of a UNION (ALL) must agree column by column: a number
//     in one branch and a text in another is ORA-01790.
//
// A value's kind is known only where the text shows it: a text literal, a
// TO_CHAR, a || concatenation or a TRIM/SUBSTR give a text; a number
// literal a number; a DECODE the kind of its first result; and an
// expression that the same statement formats with TO_CHAR(expression,
// '0000') (a number format) is a number. Anything else (columns, binds,
// NVL of columns never formatted) is not judged.
//
// Usage: node oracle-kinds.mjs LINT_SCRIPT FILE...
//   LINT_SCRIPT: the grammar tool's lint-oracle.mjs (its lintText is used).
//   Prints "FILE: message" per fault; exit 0 when none, 1 when any, 2 when a
//   file cannot be read. A file the grammar does not parse is named and
//   left out (the grammar check itself reports it).

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [lintScript, ...files] = process.argv.slice(2);
if (!lintScript || files.length === 0) {
  console.error('usage: node oracle-kinds.mjs LINT_SCRIPT FILE...');
  process.exit(2);
}
const { lintText } = await import(pathToFileURL(path.resolve(lintScript)).href);
const require = createRequire(path.resolve(lintScript));
const { PlSqlParser } = require('antlr4ts-sql/dist/src/grammar-output/plsql/PlSqlParser');

const ruleOf = (node) => (node.ruleIndex === undefined ? null : PlSqlParser.ruleNames[node.ruleIndex]);
const children = (node) => node.children || [];
const ruleChildren = (node, name) => children(node).filter((c) => ruleOf(c) === name);
const firstToken = (node) => (node.start ? node.start.text.toUpperCase() : String(node.text).toUpperCase());
const tokenTexts = (node) => children(node).filter((c) => ruleOf(c) === null).map((c) => c.text.toUpperCase());

const TEXT_FUNCTIONS = new Set(['TO_CHAR', 'TRIM', 'LTRIM', 'RTRIM', 'SUBSTR', 'UPPER', 'LOWER', 'LPAD', 'RPAD']);

// The arguments of DECODE(...): the expression nodes of its argument list.
function decodeArguments(fn) {
  const list = ruleChildren(fn, 'expressions')[0];
  return list ? ruleChildren(list, 'expression') : [];
}

// The results of DECODE(e, s1, r1, s2, r2, ..., default): r1, r2, ..., default.
function decodeResults(fn) {
  const args = decodeArguments(fn);
  const results = [];
  for (let i = 2; i < args.length; i += 2) results.push(args[i]);
  if (args.length > 2 && args.length % 2 === 0) results.push(args[args.length - 1]);
  return results;
}

const isTextLiteral = (quoted) => {
  const first = children(quoted)[0];
  return first !== undefined && ruleOf(first) === null && /^[NQ]?'/i.test(first.text);
};

const isDecode = (node) => ruleOf(node) === 'string_function' && firstToken(node) === 'DECODE';

// The expression texts (upper case, no blanks) that the statement formats
// as numbers: TO_CHAR(expression, 'format') with a number format.
const NUMBER_FORMAT = /^'[09.,GDS$]+'$/i;
function numberExpressions(tree) {
  const found = new Set();
  for (const node of walk(tree)) {
    if (ruleOf(node) !== 'string_function' || firstToken(node) !== 'TO_CHAR') continue;
    const parts = children(node).filter((c) => ruleOf(c) !== null);
    const format = parts.find((c) => ruleOf(c) === 'quoted_string');
    if (parts.length >= 2 && format && NUMBER_FORMAT.test(format.text)) found.add(parts[0].text.toUpperCase());
  }
  return found;
}

// 'text', 'number' or null (not shown by the text).
function kindOf(node, numbers = new Set()) {
  for (let n = node; n; ) {
    const rule = ruleOf(n);
    if (numbers.has(String(n.text).toUpperCase())) return 'number';
    if (rule === 'concatenation' && tokenTexts(n).includes('|')) return 'text';
    if (rule === 'string_function' || rule === 'numeric_function_wrapper' || rule === 'other_function') {
      const name = firstToken(n);
      if (name === 'DECODE') {
        const results = decodeResults(n);
        return results.length ? kindOf(results[0], numbers) : null;
      }
      return TEXT_FUNCTIONS.has(name) ? 'text' : null;
    }
    if (rule === 'numeric') return 'number';
    // The grammar also reads a column name as a quoted_string (through
    // variable_name): only a literal in quotes is a text.
    if (rule === 'quoted_string') return isTextLiteral(n) ? 'text' : null;
    const inner = children(n).filter((c) => ruleOf(c) !== null);
    // Only a chain of single rules keeps the value's kind (no operator).
    if (inner.length !== 1 || children(n).length !== 1) return null;
    n = inner[0];
  }
  return null;
}

function* walk(node) {
  yield node;
  for (const c of children(node)) yield* walk(c);
}

const lineOf = (node) => (node.start ? node.start.line : 0);

function decodeFaults(tree) {
  const faults = [];
  for (const node of walk(tree)) {
    if (!isDecode(node)) continue;
    const kinds = decodeResults(node).map((result) => kindOf(result));
    if (kinds.length > 1 && kinds[0] !== 'text' && kinds.slice(1).includes('text')) {
      faults.push(`line ${lineOf(node)}: DECODE starts with a ${kinds[0] ?? 'non-text'} result and gives a text ` +
                  'later; its results take the type of the first (ORA-01722)');
    }
  }
  return faults;
}

// The select list elements of a query block, or null for SELECT *.
function selectColumns(queryBlock) {
  const list = ruleChildren(queryBlock, 'selected_list')[0];
  if (!list) return null;
  const elements = ruleChildren(list, 'select_list_elements');
  return elements.length ? elements : null;
}

function columnName(element, index) {
  const alias = ruleChildren(element, 'column_alias')[0];
  return alias ? alias.text.replace(/^AS/i, '') : `column ${index + 1}`;
}

// Each branch of a set operation (UNION, UNION ALL, ...): its query block.
function setBranches(subquery) {
  const blocks = [];
  for (const c of children(subquery)) {
    const basic = ruleOf(c) === 'subquery_basic_elements' ? c : ruleChildren(c, 'subquery_basic_elements')[0];
    if (!basic) continue;
    const block = ruleChildren(basic, 'query_block')[0];
    if (block) blocks.push(block);
  }
  return blocks;
}

function unionFaults(tree) {
  const faults = [];
  const numbers = numberExpressions(tree);
  for (const node of walk(tree)) {
    if (ruleOf(node) !== 'subquery' || ruleChildren(node, 'subquery_operation_part').length === 0) continue;
    const branches = setBranches(node).map(selectColumns).filter((columns) => columns !== null);
    if (branches.length < 2) continue;
    const width = Math.min(...branches.map((columns) => columns.length));
    for (let i = 0; i < width; i++) {
      const kinds = branches.map((columns) => kindOf(ruleChildren(columns[i], 'expression')[0] ?? columns[i], numbers));
      if (kinds.includes('text') && kinds.includes('number')) {
        const shown = kinds.map((k, b) => `branch ${b + 1}: ${k ?? 'not shown'}`).join(', ');
        faults.push(`line ${lineOf(node)}: ${columnName(branches[0][i], i)} is a number in one branch of the ` +
                    `union and a text in another (ORA-01790): ${shown}`);
      }
    }
  }
  return faults;
}

let faulty = 0;
let unreadable = 0;
let checked = 0;
for (const file of files) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    console.log(`${file}: cannot read: ${e.message}`);
    unreadable++;
    continue;
  }
  const { errors, tree } = lintText(text);
  if (errors.length || !tree) {
    // SET ROLE has no tree; a stored fragment (completed by the module
    // before it runs) does not parse alone: the grammar check reports both.
    if (errors.length) console.log(`${file}: not checked, it does not parse alone (${errors[0].line}:${errors[0].col})`);
    continue;
  }
  ++checked;
  const faults = [...decodeFaults(tree), ...unionFaults(tree)];
  for (const f of faults) console.log(`${file}: ${f}`);
  if (faults.length) faulty++;
}
console.log(`checked ${checked} statement(s), ${faulty} with faults`);
process.exitCode = unreadable ? 2 : faulty ? 1 : 0;
