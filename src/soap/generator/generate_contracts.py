#!/usr/bin/env python3
"""Generates the C++ classes, type information and start-up registration of the SOAP contract
modules from their data files (src/soap/contracts/*.contract; the format is described in
src/soap/contracts/README.md).

  generate_contracts.py module --namespaces NS --contract FILE --parts N --out DIR
  generate_contracts.py table --out DIR MODULE...

A module produces, under DIR/soap/contracts/: NAME.h (classes, enumerations, arrays,
interfaces), NAME_rtti.h (type information), NAME_types1.cpp .. NAME_typesN.cpp (members and type
information, the types split into N translation units) and NAME_register.cpp (interface
information and the registration calls)."""

import argparse
import os
import re
import sys

import contract_model as cm


def write_if_changed(path, text):
    """Keeps the time stamp of an unchanged file, so its dependants are not rebuilt."""
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, path)


def c_string(text):
    """A C++ narrow string literal; bytes outside ASCII as octal escapes (never greedy)."""
    out = ['"']
    for b in text.encode('utf-8'):
        c = chr(b)
        if c in '"\\':
            out.append('\\' + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append('\\%03o' % b)
    out.append('"')
    return ''.join(out)


BUILTIN_RTTI = {
    'string': 'String', 'int': 'Int', 'short': 'Short', 'long': 'Long',
    'unsignedByte': 'UnsignedByte', 'double': 'Double', 'boolean': 'Boolean',
    'anyType': 'AnyType', 'dateTime': 'DateTime', 'decimal': 'Decimal',
    'XMLDocument': 'XMLDocument',
}
SCALARS = {
    'int': ('std::int32_t', '0'), 'short': ('std::int16_t', '0'), 'long': ('std::int64_t', '0'),
    'unsignedByte': ('std::uint8_t', '0'), 'double': ('double', '0.0'), 'boolean': ('bool', 'false'),
}


class Emitter:
    def __init__(self, module):
        self.m = module
        self.ns = '::soap::' + module.name

    # ------------------------------------------------------------ names and C++ types
    def q(self, name):
        return '%s::%s' % (self.ns, name)

    def rtti_ref(self, type_name):
        if type_name in BUILTIN_RTTI:
            return '&::soap::rtti::' + BUILTIN_RTTI[type_name]
        return '&%s::rtti::%s' % (self.ns, type_name)

    def value_type(self, type_name):
        """The C++ type that holds a value of the contract type."""
        if type_name == 'string':
            return 'std::string'
        if type_name in SCALARS:
            return SCALARS[type_name][0]
        if type_name == 'anyType':
            return '::db::Variant'
        if type_name == 'decimal':
            return 'std::unique_ptr<::soap::TXSDecimal>'
        if type_name == 'dateTime':
            return 'std::unique_ptr<::soap::TXSDateTime>'
        if type_name == 'XMLDocument':
            return 'std::shared_ptr<::soap::IXMLDocument>'
        t = self.m.types[type_name]
        if t.kind == 'class':
            return 'std::unique_ptr<%s>' % self.q(t.name)
        return self.q(t.name)   # array, enumeration and text types are named in the module

    def kind(self, type_name):
        if type_name in BUILTIN_RTTI:
            return type_name
        return self.m.types[type_name].kind

    def is_object(self, type_name):
        return type_name in ('decimal', 'dateTime') or self.kind(type_name) == 'class'

    def object_class(self, type_name):
        if type_name == 'decimal':
            return '::soap::TXSDecimal'
        if type_name == 'dateTime':
            return '::soap::TXSDateTime'
        return self.q(type_name)

    def is_owned_array(self, type_name):
        if self.kind(type_name) != 'array':
            return False
        return self.is_object(self.m.types[type_name].element)

    def is_plain(self, type_name):
        return type_name in SCALARS or self.kind(type_name) == 'enum'

    def param_type(self, p):
        t = p.type
        if p.kind in ('var', 'out'):
            return '%s&' % (self.object_class(t) + '*' if self.is_object(t) else self.value_type(t))
        if self.is_object(t):
            return self.object_class(t) + '*'
        if self.is_plain(t):
            return self.value_type(t)
        return 'const %s&' % self.value_type(t)

    def result_type(self, op):
        if op.result is None:
            return 'void'
        return self.value_type(op.result)

    # ------------------------------------------------------------ public header
    def header(self):
        m = self.m
        used = m.used_value_types()
        out = ['// Generated from %s.contract by src/soap/generator; do not edit.' % m.name,
               '#pragma once', '']
        includes = ['<cstdint>', '<memory>', '<string>', '<vector>']
        out += ['#include %s' % i for i in includes]
        out.append('')
        out.append('#include "soap/TRemotable.h"')
        if m.interfaces:
            out.append('#include "soap/IInvokable.h"')
        if 'anyType' in used:
            out.append('#include "db/Variant.h"')
        # The setters are inline (compiled only where a program assigns a property), so they need
        # the value classes complete.
        if 'decimal' in used:
            out.append('#include "soap/TXSDecimal.h"')
        if 'dateTime' in used:
            out.append('#include "soap/TXSDateTime.h"')
        if 'XMLDocument' in used:
            out.append('#include "soap/IXMLDocument.h"')
        out.append('')
        out.append('namespace soap::%s {' % m.name)
        out.append('')
        enums = [t for t in m.ordered if t.kind == 'enum']
        if enums:
            out.append('// Enumerations: ordinals from 0 in the listed order.')
            for t in enums:
                out.append('enum class %s : std::int32_t { %s };' % (
                    t.name, ', '.join(v.ident for v in t.values)))
            out.append('')
        classes = [t for t in m.ordered if t.kind == 'class']
        for t in classes:
            out.append('class %s;' % t.name)
        for elem in m.element_classes():
            out.append('class %s;' % elem.name)
        out.append('')
        for t in m.ordered:
            if t.kind == 'text':
                out.append('using %s = std::string;' % t.name)
            elif t.kind == 'array':
                el = t.element
                inner = ('std::unique_ptr<%s>' % self.object_class(el)) if self.is_object(el) else self.value_type(el)
                out.append('using %s = std::vector<%s>;' % (t.name, inner))
        out.append('')
        for t in m.classes_in_dependency_order():
            out += self.class_decl(t)
        setters = []
        for t in m.ordered:
            if t.kind == 'class':
                setters += self.setters(t)
        if setters:
            out.append('// Property setters: an optional property counts as specified once assigned.')
            out += setters
            out.append('')
        for itf in m.interfaces:
            out += self.interface_decl(itf)
        out.append('// Registers the module\'s interfaces and types (its start-up registration).')
        out.append('void registerContracts();')
        out.append('')
        out.append('}  // namespace soap::%s' % m.name)
        return '\n'.join(out) + '\n'

    def class_decl(self, t):
        if t.is_element:
            return ['// Element %s of %s.' % (t.xml, t.ns_display),
                    'class %s : public %s {};' % (t.name, self.q(t.base)), '']
        base = self.q(t.base) if t.base else '::soap::TRemotable'
        out = ['// %s %s of %s.' % ('Complex type', t.xml, t.ns_display),
               'class %s : public %s {' % (t.name, base), 'public:']
        if self.needs_destructor(t):
            out.append('  ~%s() override;' % t.name)
        fields = []
        for p in t.props:
            vt = self.value_type(p.type)
            if self.is_object(p.type):
                out.append('  %s* %s() const { return F%s.get(); }' % (self.object_class(p.type), p.name, p.name))
            elif self.is_plain(p.type):
                out.append('  %s %s() const { return F%s; }' % (vt, p.name, p.name))
            else:
                out.append('  const %s& %s() const { return F%s; }' % (vt, p.name, p.name))
            out.append('  void Set%s(%s value);' % (p.name, vt))
            if p.optional:
                out.append('  bool %s_Specified() const { return F%s_Specified; }' % (p.name, p.name))
            init = ''
            if p.type in SCALARS:
                init = ' = ' + SCALARS[p.type][1]
            elif self.kind(p.type) == 'enum':
                init = '{}'
            fields.append('  %s F%s%s;' % (vt, p.name, init))
            if p.optional:
                fields.append('  bool F%s_Specified = false;' % p.name)
        if fields:
            out.append('')
            out.append('private:')
            out += fields
        out.append('};')
        out.append('')
        return out

    def needs_destructor(self, t):
        return any(self.is_object(p.type) or self.is_owned_array(p.type) or p.type == 'XMLDocument'
                   for p in t.props)

    def interface_decl(self, itf):
        out = ['// Service interface %s %s.' % (itf.name, itf.guid),
               'class %s : public ::soap::IInvokable {' % itf.name, 'public:']
        for op in itf.ops:
            params = ', '.join('%s %s' % (self.param_type(p), p.name) for p in op.params)
            out.append('  virtual %s %s(%s) = 0;' % (self.result_type(op), op.name, params))
        out.append('};')
        out.append('')
        return out

    # ------------------------------------------------------------ type information header
    def rtti_header(self):
        m = self.m
        out = ['// Generated from %s.contract by src/soap/generator; do not edit.' % m.name,
               '#pragma once', '', '#include "soap/TypeInfo.h"', '',
               'namespace soap::%s::rtti {' % m.name, '']
        for t in m.ordered:
            kind = {'class': 'ClassInfo', 'array': 'ArrayInfo', 'enum': 'EnumInfo', 'text': 'TypeInfo'}[t.kind]
            out.append('extern const ::soap::%s %s;' % (kind, t.name))
            if t.kind == 'class' and t.element:
                out.append('extern const ::soap::ClassInfo %s;' % t.element)
        for itf in m.interfaces:
            out.append('extern const ::soap::InterfaceInfo %s;' % itf.name)
        out.append('')
        out.append('}  // namespace soap::%s::rtti' % m.name)
        return '\n'.join(out) + '\n'

    # ------------------------------------------------------------ members and type information
    def types_source(self, part_types, part, parts):
        m = self.m
        out = ['// Generated from %s.contract by src/soap/generator; do not edit.' % m.name,
               '// Types, part %d of %d.' % (part, parts), '',
               '#include "soap/contracts/%s.h"' % m.name,
               '#include "soap/contracts/%s_rtti.h"' % m.name, '']
        out.append('namespace soap::%s {' % m.name)
        out.append('')
        for t in part_types:
            if t.kind == 'class':
                out += self.class_members(t)
        out.append('}  // namespace soap::%s' % m.name)
        out.append('')
        out.append('namespace soap::%s::rtti {' % m.name)
        out.append('')
        for t in part_types:
            out += self.type_info(t)
        out.append('}  // namespace soap::%s::rtti' % m.name)
        return '\n'.join(out) + '\n'

    def setters(self, t):
        out = []
        for p in t.props:
            vt = self.value_type(p.type)
            value = 'value' if self.is_plain(p.type) else 'std::move(value)'
            body = 'F%s = %s;' % (p.name, value)
            if p.optional:
                body += ' F%s_Specified = true;' % p.name
            out.append('inline void %s::Set%s(%s value) { %s }' % (t.name, p.name, vt, body))
        return out

    def class_members(self, t):
        out = []
        if self.needs_destructor(t):
            # Owned objects go through OwnedRelease, so that self-nested documents of any depth
            # are freed without recursion.
            out.append('%s::~%s() {' % (t.name, t.name))
            out.append('  ::soap::OwnedRelease owned;')
            for p in t.props:
                if self.is_owned_array(p.type):
                    out.append('  owned.takeAll(F%s);' % p.name)
            for p in t.props:
                if self.is_object(p.type):
                    out.append('  owned.take(F%s);' % p.name)
                elif p.type == 'XMLDocument':
                    out.append('  F%s.reset();' % p.name)
            out.append('}')
            out.append('')
        return out

    def type_info(self, t):
        out = []
        if t.kind == 'text':
            out.append('constinit const ::soap::TypeInfo %s{::soap::TypeKind::Text, %s};' % (t.name, c_string(t.name)))
        elif t.kind == 'array':
            out.append('constinit const ::soap::ArrayInfo %s{{::soap::TypeKind::Array, %s}, %s};' % (
                t.name, c_string(t.name), self.rtti_ref(t.element)))
        elif t.kind == 'enum':
            out.append('namespace {')
            out.append('constexpr std::string_view k%sValues[] = {%s};' % (
                t.name, ', '.join(c_string(v.xml) for v in t.values)))
            out.append('}  // namespace')
            out.append('constinit const ::soap::EnumInfo %s{{::soap::TypeKind::Enumeration, %s}, k%sValues};' % (
                t.name, c_string(t.name), t.name))
        else:
            props = 'k%sProps' % t.name
            if t.props:
                out.append('namespace {')
                optional = [p for p in t.props if p.optional]
                if optional:
                    # One function per class reads the specified flags, by index.
                    out.append('bool %sSpecified(const ::soap::TRemotable& o, std::size_t index) {' % t.name)
                    out.append('  const auto& self = static_cast<const %s&>(o);' % self.q(t.name))
                    out.append('  switch (index) {')
                    for i, p in enumerate(optional):
                        out.append('    case %d: return self.%s_Specified();' % (i, p.name))
                    out.append('  }')
                    out.append('  return false;')
                    out.append('}')
                out.append('constexpr ::soap::PropInfo %s[] = {' % props)
                index = 0
                for p in t.props:
                    specified_slot = 'nullptr, 0'
                    if p.optional:
                        specified_slot = '&%sSpecified, %d' % (t.name, index)
                        index += 1
                    out.append('    {%s, %s, %du, %s},' % (c_string(p.name), self.rtti_ref(p.type), p.flags, specified_slot))
                out.append('};')
                out.append('}  // namespace')
            else:
                props = '{}'
            out += self.class_info(t.name, t.base, props, t.element)
            if t.element:
                out += self.class_info(t.element, t.name, '{}', None)
        out.append('')
        return out

    def class_info(self, name, parent, props, element):
        return ['constinit const ::soap::ClassInfo %s{' % name,
                '    {::soap::TypeKind::Class, %s},' % c_string(name),
                '    %s,' % (('&rtti::' + parent) if parent else 'nullptr'),
                '    %s,' % props,
                '    %s};' % (('&rtti::' + element) if element else 'nullptr')]

    # ------------------------------------------------------------ interfaces and registration
    def register_source(self):
        m = self.m
        out = ['// Generated from %s.contract by src/soap/generator; do not edit.' % m.name,
               '// Interface information and the module\'s start-up registration.', '',
               '#include "soap/contracts/%s_rtti.h"' % m.name, '',
               '#include "soap/TInvokableClassRegistry.h"',
               '#include "soap/TRemotableTypeRegistry.h"', '']
        out.append('namespace soap::%s::rtti {' % m.name)
        out.append('')
        for itf in m.interfaces:
            out += self.interface_info(itf)
        out.append('}  // namespace soap::%s::rtti' % m.name)
        out.append('')
        out.append('namespace soap::%s {' % m.name)
        out.append('')
        out.append('namespace {')
        out.append('')
        groups = m.type_procedures()
        for i, group in enumerate(groups, 1):
            out.append('void registerTypes%d() {' % i)
            if group:
                out.append('  ::soap::TRemotableTypeRegistry& types = ::soap::TRemotableTypeRegistry::instance();')
            for t in group:
                out += ['  ' + line for line in self.type_registration(t)]
            out.append('}')
            out.append('')
        out.append('}  // namespace')
        out.append('')
        out.append('void registerContracts() {')
        if m.interfaces:
            out.append('  ::soap::TInvokableClassRegistry& invokable = ::soap::TInvokableClassRegistry::instance();')
        for itf in m.interfaces:
            r = 'rtti::' + itf.name
            out.append('  invokable.RegisterInterface(%s, %s, %s, "", "");' % (
                r, c_string(itf.namespace), c_string(itf.encoding)))
            out.append('  invokable.RegisterDefaultSOAPAction(%s, %s);' % (r, c_string(itf.action)))
            if itf.style == 'document':
                out.append('  invokable.RegisterInvokeOptions(%s, ::soap::TIntfInvokeOption::ioDocument);' % r)
        for itf in m.interfaces:
            r = 'rtti::' + itf.name
            for op in itf.ops:
                for d in m.operation_details(itf, op):
                    if d.what == 'method':
                        out.append('  invokable.RegisterMethodInfo(%s, %s, "", %s, %du);' % (
                            r, c_string(op.name), c_string(d.attributes()), d.flags))
                    else:
                        out.append('  invokable.RegisterParamInfo(%s, %s, %s, "", %s, %du);' % (
                            r, c_string(op.name), c_string(d.name), c_string(d.attributes()), d.flags))
        for i in range(1, len(groups) + 1):
            out.append('  registerTypes%d();' % i)
        out.append('}')
        out.append('')
        out.append('}  // namespace soap::%s' % m.name)
        return '\n'.join(out) + '\n'

    def interface_info(self, itf):
        out = ['namespace {']
        for op in itf.ops:
            if op.params:
                out.append('constexpr ::soap::ParamInfo k%s_%s_Params[] = {' % (itf.name, op.name))
                for p in op.params:
                    kind = {'in': 'Value', 'const': 'Const', 'var': 'Var', 'out': 'Out'}[p.kind]
                    out.append('    {%s, %s, ::soap::ParamKind::%s},' % (c_string(p.name), self.rtti_ref(p.type), kind))
                out.append('};')
        out.append('constexpr ::soap::MethodInfo k%sMethods[] = {' % itf.name)
        for op in itf.ops:
            params = ('k%s_%s_Params' % (itf.name, op.name)) if op.params else '{}'
            result = self.rtti_ref(op.result) if op.result else 'nullptr'
            out.append('    {%s, %s, %s},' % (c_string(op.name), params, result))
        out.append('};')
        out.append('}  // namespace')
        g = itf.guid_parts()
        out.append('constinit const ::soap::InterfaceInfo %s{' % itf.name)
        out.append('    {::soap::TypeKind::Interface, %s},' % c_string(itf.name))
        out.append('    ::soap::Guid{0x%08Xu, 0x%04Xu, 0x%04Xu, {%s}},' % (
            g[0], g[1], g[2], ', '.join('0x%02X' % b for b in g[3])))
        out.append('    k%sMethods};' % itf.name)
        out.append('')
        return out

    def type_registration(self, t):
        ext = c_string(t.xml if t.xml != t.name else '')
        ns = c_string(t.namespace)
        if t.kind != 'class':
            return ['types.RegisterXSInfo(rtti::%s, %s, %s, %s);' % (t.name, ns, c_string(t.name), ext)]
        out = ['types.RegisterXSClass(rtti::%s, %s, %s, %s);' % (t.name, ns, c_string(t.name), ext)]
        for p in t.props:
            if p.item:
                out.append('types.RegisterExternalPropName(rtti::%s, %s, %s);' % (
                    t.name, c_string(p.name), c_string('[ArrayItemName="%s"]' % p.item)))
        if t.element:
            eext = c_string(t.xml if t.xml != t.element else '')
            out.append('types.RegisterXSClass(rtti::%s, %s, %s, %s);' % (t.element, ns, c_string(t.element), eext))
        return out


def split_parts(types, parts):
    """Splits the types into `parts` groups of about equal weight (properties count most)."""
    weights = [1 + (len(t.props) if t.kind == 'class' else 0) for t in types]
    total = sum(weights)
    groups = [[] for _ in range(parts)]
    acc = 0
    for t, w in zip(types, weights):
        index = min(parts - 1, acc * parts // max(total, 1))
        groups[index].append(t)
        acc += w
    return groups


def generate_module(args):
    namespaces = cm.read_namespaces(args.namespaces)
    module = cm.read_module(args.contract, namespaces)
    em = Emitter(module)
    base = os.path.join(args.out, 'soap', 'contracts')
    os.makedirs(base, exist_ok=True)
    write_if_changed(os.path.join(base, module.name + '.h'), em.header())
    write_if_changed(os.path.join(base, module.name + '_rtti.h'), em.rtti_header())
    for i, group in enumerate(split_parts(module.ordered, args.parts), 1):
        write_if_changed(os.path.join(base, '%s_types%d.cpp' % (module.name, i)),
                         em.types_source(group, i, args.parts))
    write_if_changed(os.path.join(base, module.name + '_register.cpp'), em.register_source())


def generate_table(args):
    base = os.path.join(args.out, 'soap', 'contracts')
    os.makedirs(base, exist_ok=True)
    out = ['// Generated by src/soap/generator; do not edit.', '// The contract modules in load order.', '',
           '#include "soap/ContractModules.h"', '']
    # Declared here rather than by including the modules' headers, which are long to read.
    for name in args.modules:
        out.append('namespace soap::%s { void registerContracts(); }' % name)
    out += ['', 'namespace soap {', '', 'namespace {', 'constexpr ContractModule kModules[] = {']
    for name in args.modules:
        out.append('    {"%s", &::soap::%s::registerContracts},' % (name, name))
    out += ['};', '}  // namespace', '',
            'std::span<const ContractModule> contractModules() { return kModules; }', '',
            '}  // namespace soap']
    write_if_changed(os.path.join(base, 'ContractModuleTable.cpp'), '\n'.join(out) + '\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    sub = ap.add_subparsers(dest='command', required=True)
    mod = sub.add_parser('module')
    mod.add_argument('--namespaces', required=True)
    mod.add_argument('--contract', required=True)
    mod.add_argument('--parts', type=int, default=1)
    mod.add_argument('--out', required=True)
    tab = sub.add_parser('table')
    tab.add_argument('--out', required=True)
    tab.add_argument('modules', nargs='+')
    args = ap.parse_args()
    try:
        if args.command == 'module':
            generate_module(args)
        else:
            generate_table(args)
    except cm.ContractError as e:
        for message in e.messages:
            print('error: %s' % message, file=sys.stderr)
        sys.exit(1)
    except OSError as e:
        print('error: %s: %s' % (e.filename or args.out, e.strerror or e), file=sys.stderr)
        sys.exit(1)
    except Exception as e:  # a fault of the generator itself: still a message, not a traceback
        where = getattr(args, 'contract', None) or 'contract table'
        print('error: %s: the generator failed (%s: %s)' % (where, type(e).__name__, e), file=sys.stderr)
        sys.exit(2)


if __name__ == '__main__':
    main()
