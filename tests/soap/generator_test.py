#!/usr/bin/env python3
"""The contract generator stops at a faulty contract file with the file and line of the fault."""
import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'soap', 'generator',
                         'generate_contracts.py')

HEAD = """module Teste

interface IServico {12345678-9ABC-DEF0-0102-030405060708}
  namespace {base}
  encoding utf-8
  action {base}%operationName%
  style document
  details wcf
  op Buscar(codigo: string~, item: Item2~) : Item2

namespace {base}Tipos
"""


class GeneratorChecks(unittest.TestCase):
    def run_generator(self, types):
        with tempfile.TemporaryDirectory() as d:
            ns = os.path.join(d, 'namespaces.txt')
            with open(ns, 'w') as f:
                f.write('base http://example.test/\n')
            contract = os.path.join(d, 'Teste.contract')
            with open(contract, 'w') as f:
                f.write(HEAD + types)
            r = subprocess.run([sys.executable, GENERATOR, 'module', '--namespaces', ns,
                                '--contract', contract, '--parts', '2', '--out', d],
                               capture_output=True, text=True)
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
            ('namespace {nenhum}\nclass Item2\n', ':12: unknown namespace {nenhum}'),
            ('class Item2\n  Codigo: string?\n  Codigo: int\n', ':14: property Codigo declared twice'),
            ('enum Cor: Azul, Azul\nclass Item2\n', ':12: enumeration Cor repeats a value'),
            ('class Item2\nsomething else\n', ':13: unexpected line'),
        ]
        for types, message in cases:
            with self.subTest(types=types):
                code, err, _, _ = self.run_generator(types)
                self.assertEqual(code, 1)
                self.assertIn('Teste.contract' + message, err)


if __name__ == '__main__':
    unittest.main()
