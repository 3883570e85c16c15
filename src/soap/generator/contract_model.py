"""Reads and checks the SOAP contract data files (format: src/soap/contracts/README.md)."""

import re

VALUE_TYPES = ('string', 'int', 'short', 'long', 'unsignedByte', 'double', 'boolean', 'decimal',
               'dateTime', 'anyType', 'XMLDocument')

FLAG_OPTIONAL, FLAG_UNBOUNDED, FLAG_NILLABLE, FLAG_UNQUALIFIED, FLAG_REFERENCE = 1, 2, 4, 8, 128
WORD_FLAGS = {'unbounded': FLAG_UNBOUNDED, 'unqualified': FLAG_UNQUALIFIED, 'reference': FLAG_REFERENCE}

CPP_KEYWORDS = set('''alignas alignof and and_eq asm auto bitand bitor bool break case catch char
char8_t char16_t char32_t class compl concept const consteval constexpr constinit const_cast
continue co_await co_return co_yield decltype default delete do double dynamic_cast else enum
explicit export extern false float for friend goto if inline int long mutable namespace new
noexcept not not_eq nullptr operator or or_eq private protected public register reinterpret_cast
requires return short signed sizeof static static_assert static_cast struct switch template this
thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq rtti'''.split())

IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')


class ContractError(Exception):
    pass


class Where:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def fail(self, message):
        raise ContractError('%s:%d: %s' % (self.path, self.line, message))


def check_ident(where, name, what):
    if not IDENT.match(name):
        where.fail('%s "%s" is not an identifier' % (what, name))
    if name in CPP_KEYWORDS:
        where.fail('%s "%s" is a reserved word of C++' % (what, name))


class Prop:
    def __init__(self, where, name, type_, flags, item):
        self.where, self.name, self.type, self.flags, self.item = where, name, type_, flags, item

    @property
    def optional(self):
        return bool(self.flags & FLAG_OPTIONAL)


class EnumValue:
    def __init__(self, ident, xml):
        self.ident, self.xml = ident, xml


class Type:
    def __init__(self, where, kind, name, xml, namespace):
        self.where, self.kind, self.name, self.xml, self.namespace = where, kind, name, xml, namespace
        self.element = None      # array: item type; class: element class name
        self.base = None
        self.props = []
        self.values = []
        self.is_element = False

    @property
    def ns_display(self):
        return self.namespace or '(no namespace)'


class Param:
    def __init__(self, name, type_, nillable, kind, item):
        self.name, self.type, self.nillable, self.kind, self.item = name, type_, nillable, kind, item


class Detail:
    """One registered detail of an operation: its return element (method) or a parameter."""

    def __init__(self, what, name, flags, namespace='', item='', return_name=''):
        self.what, self.name, self.flags = what, name, flags
        self.namespace, self.item, self.return_name = namespace, item, return_name

    def attributes(self):
        if self.what == 'method':
            return '[ReturnName="%s"]' % self.return_name
        parts = []
        if self.namespace:
            parts.append('Namespace="%s"' % self.namespace)
        if self.item:
            parts.append('ArrayItemName="%s"' % self.item)
        return '[%s]' % ', '.join(parts) if parts else ''


class Op:
    def __init__(self, where, name, params, result):
        self.where, self.name, self.params, self.result = where, name, params, result
        self.explicit = []


class Interface:
    def __init__(self, where, name, guid):
        self.where, self.name, self.guid = where, name, guid
        self.namespace = self.encoding = self.action = None
        self.style = None
        self.details = None
        self.ops = []

    def guid_parts(self):
        h = self.guid.strip('{}').split('-')
        tail = h[3] + h[4]
        return (int(h[0], 16), int(h[1], 16), int(h[2], 16),
                [int(tail[i:i + 2], 16) for i in range(0, 16, 2)])


class Module:
    def __init__(self, name):
        self.name = name
        self.procedures = 1
        self.interfaces = []
        self.types = {}
        self.ordered = []

    # ------------------------------------------------------------ derived views
    def element_classes(self):
        return [self.types[t.element] for t in self.ordered if t.kind == 'class' and t.element]

    def classes_in_dependency_order(self):
        """Type classes with each base before what derives from it, element classes after their
        type class."""
        classes = [t for t in self.ordered if t.kind == 'class']
        elements = {e.base: e for e in self.element_classes()}
        done, out = set(), []

        def visit(t):
            if t.name in done:
                return
            if t.base:
                visit(self.types[t.base])
            done.add(t.name)
            out.append(t)
            if t.name in elements:
                out.append(elements[t.name])

        for t in classes:
            visit(t)
        return out

    def used_value_types(self):
        used = set()
        for t in self.ordered:
            if t.kind == 'class':
                used.update(p.type for p in t.props)
            elif t.kind == 'array':
                used.add(t.element)
        for itf in self.interfaces:
            for op in itf.ops:
                used.update(p.type for p in op.params)
                if op.result:
                    used.add(op.result)
        return used

    def type_procedures(self):
        """The type registrations split over the module's consecutive registration procedures."""
        n = self.procedures
        size = -(-len(self.ordered) // n) if self.ordered else 0
        return [self.ordered[i * size:(i + 1) * size] for i in range(n)]

    def type_namespace(self, name):
        t = self.types.get(name)
        return t.namespace if t else ''

    def operation_details(self, itf, op):
        """The method and parameter details registered for an operation, in registration order."""
        if itf.details == 'none':
            return []
        if itf.details == 'explicit':
            return op.explicit
        # wcf: the return element is named after the operation and is optional and nillable;
        # parameters of complex, array or enumeration types carry their type's namespace; a
        # nillable parameter is flagged so; other value parameters need no details.
        ret = op.name + 'Result'
        out = [Detail('method', ret, FLAG_OPTIONAL | FLAG_NILLABLE, return_name=ret)]
        for p in op.params:
            t = self.types.get(p.type)
            typed = t is not None and t.kind in ('class', 'array', 'enum')
            if not typed and not p.nillable:
                continue
            out.append(Detail('param', p.name, FLAG_NILLABLE if p.nillable else 0,
                              namespace=t.namespace if typed else '', item=p.item or ''))
        if op.result:
            out.append(Detail('param', ret, FLAG_NILLABLE, namespace=self.type_namespace(op.result)))
        return out


# ---------------------------------------------------------------- reading
def read_namespaces(path):
    out = {}
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            parts = line.split()
            if len(parts) != 2:
                Where(path, n).fail('expected "name uri"')
            out[parts[0]] = parts[1]
    return out


def expand(where, text, namespaces):
    if text == '-':
        return ''

    def sub(m):
        if m.group(1) not in namespaces:
            where.fail('unknown namespace {%s}' % m.group(1))
        return namespaces[m.group(1)]

    return re.sub(r'\{(\w+)\}', sub, text)


PROP_RE = re.compile(r'^(\w+): (\w+)(\?)?(~)?(?: \(([\w, ]+)\))?(?: \[(\w+)\])?$')
PARAM_RE = re.compile(r'^(\w+): (\w+)(~)?(?: (const|var|out))?(?: \[(\w+)\])?$')
OP_RE = re.compile(r'^op (\w+)\((.*)\)(?: : (\w+))?$')
HEAD_RE = re.compile(r'^(class|array|enum|text) (\w+)(?: = (\w+))?(.*)$')


def read_module(path, namespaces):
    module = None
    current_ns = None
    itf = None
    op = None
    cls = None
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    for n, raw in enumerate(lines, 1):
        where = Where(path, n)
        text = raw.strip()
        if not text or text.startswith('#'):
            continue
        word = text.split()[0]
        if module is None:
            if word != 'module' or len(text.split()) != 2:
                where.fail('a contract file starts with "module NAME"')
            module = Module(text.split()[1])
            check_ident(where, module.name, 'module')
            continue
        if word == 'type-procedures':
            module.procedures = int(text.split()[1])
            if module.procedures < 1:
                where.fail('type-procedures must be at least 1')
        elif word == 'interface':
            parts = text.split()
            if len(parts) != 3 or not re.match(r'^\{[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\}$', parts[2]):
                where.fail('expected "interface NAME {GUID}"')
            itf = Interface(where, parts[1], parts[2].upper())
            check_ident(where, itf.name, 'interface')
            module.interfaces.append(itf)
            op = cls = None
        elif word in ('encoding', 'action', 'style', 'details') or (word == 'namespace' and itf and raw.startswith('  ')):
            if itf is None:
                where.fail('"%s" outside an interface' % word)
            value = text[len(word):].strip()
            if word == 'namespace':
                itf.namespace = expand(where, value, namespaces)
            elif word == 'encoding':
                itf.encoding = expand(where, value, namespaces)
            elif word == 'action':
                itf.action = expand(where, value, namespaces)
            elif word == 'style':
                if value not in ('document', 'rpc'):
                    where.fail('style is document or rpc')
                itf.style = value
            else:
                if value not in ('none', 'wcf', 'explicit'):
                    where.fail('details are none, wcf or explicit')
                itf.details = value
        elif word == 'op':
            if itf is None:
                where.fail('operation outside an interface')
            m = OP_RE.match(text)
            if not m:
                where.fail('expected "op NAME(PARAM: TYPE, ...) [: RESULT]"')
            params = []
            if m.group(2).strip():
                for ptext in m.group(2).split(', '):
                    pm = PARAM_RE.match(ptext.strip())
                    if not pm:
                        where.fail('bad parameter "%s"' % ptext)
                    pname, ptype, nil, kind, item = pm.groups()
                    check_ident(where, pname, 'parameter')
                    params.append(Param(pname, ptype, bool(nil), kind or 'in', item))
            op = Op(where, m.group(1), params, m.group(3))
            check_ident(where, op.name, 'operation')
            itf.ops.append(op)
        elif word in ('method-info', 'param-info'):
            m = re.match(r'^(method-info|param-info) (\w+) flags (\d+)(?: item (\w+))?$', text)
            if not m or op is None:
                where.fail('expected "method-info|param-info NAME flags N [item NAME]" under an operation')
            if m.group(1) == 'method-info':
                op.explicit.append(Detail('method', m.group(2), int(m.group(3)), return_name=m.group(2)))
            else:
                op.explicit.append(Detail('param', m.group(2), int(m.group(3)), item=m.group(4) or ''))
        elif word == 'namespace':
            current_ns = expand(where, text[len('namespace'):].strip(), namespaces)
            itf = op = cls = None
        elif word in ('class', 'array', 'enum', 'text'):
            itf = op = None
            cls = None
            if current_ns is None:
                where.fail('a type needs a namespace line before it')
            head_text = text if word != 'enum' else text.split(':', 1)[0]
            m = HEAD_RE.match(head_text)
            if not m:
                where.fail('bad type line')
            kind, name, xml, rest = m.groups()
            check_ident(where, name, 'type')
            if name in module.types:
                where.fail('type %s is declared twice' % name)
            t = Type(where, kind, name, xml or name, current_ns)
            rest = rest.strip()
            if kind == 'array':
                am = re.match(r'^of (\w+)$', rest)
                if not am:
                    where.fail('expected "array NAME [= XML] of TYPE"')
                t.element = am.group(1)
            elif kind == 'enum':
                values_text = text.split(':', 1)[1] if ':' in text else ''
                for v in values_text.split(','):
                    v = v.strip()
                    if not v:
                        where.fail('empty enumeration value')
                    ident, _, xmlv = v.partition('=')
                    check_ident(where, ident, 'enumeration value')
                    t.values.append(EnumValue(ident, xmlv or ident))
                if len({v.ident for v in t.values}) != len(t.values):
                    where.fail('enumeration %s repeats a value' % name)
            elif kind == 'class':
                cm = re.match(r'^(?:extends (\w+))?\s*(?:element (\w+))?$', rest)
                if not cm:
                    where.fail('expected "class NAME [= XML] [extends BASE] [element NAME]"')
                t.base, t.element = cm.group(1), cm.group(2)
                if t.element:
                    check_ident(where, t.element, 'element class')
                cls = t
            elif rest:
                where.fail('unexpected text after the text type')
            module.types[name] = t
            module.ordered.append(t)
        elif cls is not None and raw.startswith('  '):
            m = PROP_RE.match(text)
            if not m:
                where.fail('bad property "%s"' % text)
            name, ptype, opt, nil, words, item = m.groups()
            check_ident(where, name, 'property')
            flags = (FLAG_OPTIONAL if opt else 0) | (FLAG_NILLABLE if nil else 0)
            for w in (words.split(', ') if words else []):
                if w not in WORD_FLAGS:
                    where.fail('unknown property mark "%s"' % w)
                flags |= WORD_FLAGS[w]
            cls.props.append(Prop(where, name, ptype, flags, item))
        else:
            where.fail('unexpected line')
    if module is None:
        raise ContractError('%s: empty contract file' % path)
    check_module(path, module)
    return module


# ---------------------------------------------------------------- consistency
def check_module(path, m):
    known = set(VALUE_TYPES) | set(m.types)
    names = {}
    for t in m.ordered:
        names.setdefault(t.name, t)
    for t in m.ordered:
        if t.kind == 'class' and t.element:
            if t.element in names:
                t.where.fail('element class %s clashes with another class or type' % t.element)
            # The element class: derived from its type class, no members, same XML name.
            e = Type(t.where, 'class', t.element, t.xml, t.namespace)
            e.base = t.name
            e.is_element = True
            names[t.element] = e
            m.types[t.element] = e
    known = set(VALUE_TYPES) | set(m.types)
    for itf in m.interfaces:
        for attr in ('namespace', 'encoding', 'action', 'style', 'details'):
            if getattr(itf, attr) is None:
                itf.where.fail('interface %s has no %s line' % (itf.name, attr))
        if itf.name in names:
            itf.where.fail('interface %s clashes with a type' % itf.name)
        seen = set()
        for op in itf.ops:
            if op.name in seen:
                op.where.fail('operation %s declared twice' % op.name)
            seen.add(op.name)
            if itf.details != 'explicit' and op.explicit:
                op.where.fail('explicit details need "details explicit"')
            for p in op.params:
                if p.type not in known:
                    op.where.fail('unknown type %s' % p.type)
                if p.item and m.types.get(p.type, Type(None, 'x', '', '', '')).kind != 'array':
                    op.where.fail('an item name belongs to an array parameter (%s)' % p.name)
            if op.result and op.result not in known:
                op.where.fail('unknown result type %s' % op.result)
            if len({p.name for p in op.params}) != len(op.params):
                op.where.fail('operation %s repeats a parameter' % op.name)
    for t in m.ordered:
        if t.kind == 'array' and t.element not in known:
            t.where.fail('unknown item type %s' % t.element)
        if t.kind != 'class':
            continue
        if t.base:
            if m.types.get(t.base) is None or m.types[t.base].kind != 'class':
                t.where.fail('base %s is not a class of the module' % t.base)
            seen, b = set(), t
            while b.base:
                if b.name in seen:
                    t.where.fail('class %s derives from itself' % t.name)
                seen.add(b.name)
                b = m.types[b.base]
        inherited = set()
        b = m.types.get(t.base) if t.base else None
        while b:
            inherited.update(p.name for p in b.props)
            b = m.types.get(b.base) if b.base else None
        own = set()
        for p in t.props:
            if p.type not in known:
                p.where.fail('unknown type %s' % p.type)
            if p.name in own or p.name in inherited:
                p.where.fail('property %s declared twice in %s' % (p.name, t.name))
            if p.name in (t.name, t.element):
                p.where.fail('property %s has the name of its class' % p.name)
            if p.item and m.types.get(p.type, Type(None, 'x', '', '', '')).kind != 'array':
                p.where.fail('an item name belongs to an array property (%s)' % p.name)
            own.add(p.name)
        for p in t.props:
            if ('Set' + p.name) in own or (p.name + '_Specified') in own:
                p.where.fail('accessors of property %s clash with another property' % p.name)
