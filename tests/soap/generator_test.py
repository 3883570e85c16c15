#!/usr/bin/env python3
"""The contract generator refuses a faulty contract file, naming the file and line of every mistake."""
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'soap', 'generator',
                         'generate_contracts.py')

HEAD = """module Teste
{procedures}
interface IServico {12345678-9ABC-DEF0-0102-030405060708}
  namespace {base}
  encoding utf-8
  action {base}%operationName%
  style document
  details wcf
  op Buscar(codigo: string~, item: Item2~) : Item2
{interfaces}
namespace {base}Tipos
"""


def contract_text(types, procedures='', interfaces=''):
    # str.replace, not format: the text is full of braces.
    return (HEAD.replace('{procedures}', procedures).replace('{interfaces}', interfaces)
            + types + 'end namespace\n')


class GeneratorChecks(unittest.TestCase):
    def run_generator(self, types, **head):
        """Runs the generator on a contract of HEAD (with `head`'s changes) and `types`, given as
        text or as bytes (for bytes that are not UTF-8)."""
        text = contract_text(types if isinstance(types, str) else '@TYPES@', **head).encode('utf-8')
        if not isinstance(types, str):
            text = text.replace(b'@TYPES@', types)
        with tempfile.TemporaryDirectory() as d:
            ns = os.path.join(d, 'namespaces.txt')
            with open(ns, 'w') as f:
                f.write('base http://example.test/\n')
            contract = os.path.join(d, 'Teste.contract')
            with open(contract, 'wb') as f:
                f.write(text)
            r = subprocess.run([sys.executable, GENERATOR, 'module', '--namespaces', ns,
                                '--contract', contract, '--parts', '2', '--out', d],
                               capture_output=True, text=True)
            self.assertNotIn('Traceback', r.stderr)
            outputs = sorted(os.listdir(os.path.join(d, 'soap', 'contracts'))) if r.returncode == 0 else []
            header = ''
            if r.returncode == 0:
                with open(os.path.join(d, 'soap', 'contracts', 'Teste.h')) as f:
                    header = f.read()
            return r.returncode, r.stderr, outputs, header

    def test_a_sound_file_gives_every_output(self):
        code, err, outputs, header = self.run_generator(
            'array ArrayOfItem of Item2\n'
            'class Item2 = Item element Item\n'
            '  Codigo: string?~\n'
            '  Filhos: ArrayOfItem?~ [Item]\n')
        self.assertEqual(code, 0, err)
        self.assertEqual(outputs, ['Teste.h', 'Teste_register.cpp', 'Teste_rtti.h',
                                   'Teste_types1.cpp', 'Teste_types2.cpp'])
        self.assertIn('class Item : public ::soap::Teste::Item2 {};', header)
        self.assertIn('bool Codigo_Specified() const', header)

    def test_faults_are_reported_with_their_line(self):
        # The types start on line 12 of the file.
        cases = [
            ('class Item2\n  Codigo: Texto?\n', ':13: unknown type Texto'),
            ('class Item2\n  Codigo: string? [Item]\n', ':13: an item name belongs to an array property'),
            ('class Item2\n  delete: string?\n', ':13: property "delete" is a reserved word of C++'),
            ('class Item2\n  Item2: string?\n', ':13: property Item2 has the name of its class'),
            ('class Item2\nclass Item2\n', ':13: type Item2 is declared twice'),
            ('class Item2 element Outro\nclass Outro\n', ':12: element class Outro clashes'),
            ('class Item2 extends Item3\n', ':12: base Item3 is not a class of the module'),
            ('end namespace\nnamespace {nenhum}\nclass Item2\n', ':13: unknown namespace {nenhum}'),
            ('class Item2\n  Codigo: string?\n  Codigo: int\n', ':14: property Codigo declared twice'),
            ('enum Cor: Azul, Azul\nclass Item2\n', ':12: enumeration Cor repeats a value'),
            ('class Item2\nsomething else\n', ':13: unexpected line'),
            # Slips that used to change the output silently.
            ('class Item2\nend namespace\nclass Item3\n', ':14: a type belongs in a "namespace URI"'),
            ('class Item2\nnamespace {base}Outros\nclass Item3\n', ':13: namespace block opened while the one of line 11'),
            ('enum Cor: Azul, Celeste=Azul\nclass Item2\n',
             ':12: enumeration Cor gives the XML value "Azul" to Azul and Celeste'),
            (b'class Item2\n  Nome: string\xff?\n', ':13: byte 0xFF at column 15 is not UTF-8'),
        ]
        for types, message in cases:
            with self.subTest(types=types):
                code, err, _, _ = self.run_generator(types)
                self.assertEqual(code, 1)
                self.assertIn('Teste.contract' + message, err)

    def test_slips_in_the_interfaces_are_reported_with_their_line(self):
        second = ('interface IOutro {12345678-9ABC-DEF0-0102-030405060708}\n'
                  '  namespace {base}\n  encoding utf-8\n  encoding utf-8\n  action -\n  style rpc\n'
                  '  details explicit\n  op Um(x: Item2)\n    param-info x flags quatro\n'
                  '    param-info x flags 99999999999999999999\n')
        cases = [
            (dict(interfaces=second), ':10: interface IOutro has the GUID of IServico (line 3)'),
            (dict(interfaces=second), ':13: interface IOutro has a second encoding line'),
            (dict(interfaces=second), ':18: flags must be a whole number, not "quatro"'),
            (dict(interfaces=second), ':19: flags must be between 0 and 143'),
            (dict(procedures='type-procedures muitas'), ':2: type-procedures must be a whole number'),
            (dict(procedures='type-procedures'), ':2: expected "type-procedures N"'),
            (dict(interfaces='interface IOutro {12345678-9ABC-DEF0-0102-0304050607FF}\n  namespace {base}\n'
                             '  encoding utf-8\n  action -\n  style rpc\n  details wcf\n'
                             '  op Um(x: Item2, y: string!)\n'),
             ':16: parameter x of type Item2 needs "~" (nillable) or "!" (not nillable)'),
            (dict(interfaces='interface IOutro {12345678-9ABC-DEF0-0102-0304050607FF}\n  namespace {base}\n'
                             '  encoding utf-8\n  action -\n  style rpc\n  details wcf\n'
                             '  op Um(x: Item2!, y: string!)\n'),
             ':16: "!" marks a parameter of a class, array or enumeration type (y)'),
        ]
        for head, message in cases:
            with self.subTest(message=message):
                code, err, _, _ = self.run_generator('class Item2\n', **head)
                self.assertEqual(code, 1)
                self.assertIn('Teste.contract' + message, err)

    def test_every_mistake_of_a_file_is_reported(self):
        code, err, _, _ = self.run_generator(
            'class Item2\n  Codigo: Texto?\nclass Item2\nenum Cor: Azul, Azul\n  Solto: string\n')
        self.assertEqual(code, 1)
        lines = err.strip().split('\n')
        self.assertEqual(len(lines), 4, err)
        for line, message in zip(lines, [':14: type Item2 is declared twice', ':15: enumeration Cor repeats',
                                         ':16: unexpected line', ':13: unknown type Texto']):
            self.assertIn('Teste.contract' + message, line)

    def test_a_required_complex_parameter_registers_flags_zero(self):
        code, err, _, _ = self.run_generator(
            'class Item2\n', interfaces='interface IOutro {12345678-9ABC-DEF0-0102-0304050607FF}\n'
            '  namespace {base}\n  encoding utf-8\n  action -\n  style rpc\n  details wcf\n'
            '  op Um(x: Item2!)\n')
        self.assertEqual(code, 0, err)


if __name__ == '__main__':
    unittest.main()
