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


FLAG_BITS = FLAG_OPTIONAL | FLAG_UNBOUNDED | FLAG_NILLABLE | FLAG_UNQUALIFIED | FLAG_REFERENCE

NUMBER = re.compile(r'^[0-9]+$')


class ContractError(Exception):
    """Mistakes of a contract file, each as "path:line: message"."""

    def __init__(self, messages):
        self.messages = [messages] if isinstance(messages, str) else list(messages)
        super().__init__('\n'.join(self.messages))


class Where:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def fail(self, message):
        raise ContractError('%s:%d: %s' % (self.path, self.line, message))


class Mistakes:
    """Collects the mistakes of a file so that all of them are reported in one run."""

    def __init__(self):
        self.messages = []

    def check(self, action, *args):
        try:
            action(*args)
        except ContractError as e:
            self.messages.extend(e.messages)

    def raise_any(self):
        if self.messages:
            raise ContractError(self.messages)


def read_lines(path, mistakes):
    """The file's lines; a line that is not UTF-8 is a mistake (read on with U+FFFD in its place
    so that the rest of the line is still checked)."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError as e:
        raise ContractError('%s: cannot be read (%s)' % (path, e.strerror or e))
    lines = []
    for n, raw in enumerate(data.split(b'\n'), 1):
        try:
            lines.append(raw.decode('utf-8'))
        except UnicodeDecodeError as e:
            mistakes.messages.append('%s:%d: byte 0x%02X at column %d is not UTF-8'
                                     % (path, n, raw[e.start], e.start + 1))
            lines.append(raw.decode('utf-8', errors='replace'))
    return lines


def whole_number(where, text, what, low=0, high=None):
    if not NUMBER.match(text):
        where.fail('%s must be a whole number, not "%s"' % (what, text))
    value = int(text)
    if value < low or (high is not None and value > high):
        where.fail('%s must be between %d and %d, not %d' % (what, low, high, value))
    return value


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
    def __init__(self, name, type_, nillable, kind, item, required=False):
        self.name, self.type, self.nillable, self.kind, self.item = name, type_, nillable, kind, item
        self.required = required   # marked "!": registered without the nillable flag on purpose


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
    mistakes = Mistakes()
    lines = read_lines(path, mistakes)

    def one(n, line):
        line = line.strip()
        if not line or line.startswith('#'):
            return
        parts = line.split()
        if len(parts) != 2:
            Where(path, n).fail('expected "name uri"')
        if parts[0] in out:
            Where(path, n).fail('namespace name %s is given twice' % parts[0])
        out[parts[0]] = parts[1]

    for n, line in enumerate(lines, 1):
        mistakes.check(one, n, line)
    mistakes.raise_any()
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
PARAM_RE = re.compile(r'^(\w+): (\w+)(~|!)?(?: (const|var|out))?(?: \[(\w+)\])?$')
OP_RE = re.compile(r'^op (\w+)\((.*)\)(?: : (\w+))?$')
HEAD_RE = re.compile(r'^(class|array|enum|text) (\w+)(?: = (\w+))?(.*)$')


class Reader:
    """Reads a contract file line by line; the state says what the next lines belong to."""

    INTERFACE_LINES = ('namespace', 'encoding', 'action', 'style', 'details')

    def __init__(self, path, namespaces):
        self.path, self.namespaces = path, namespaces
        self.module = None
        self.current_ns = None     # the open namespace block of types, or None
        self.ns_where = None
        self.itf = self.op = self.cls = None
        self.guids = {}

    def close_blocks(self):
        self.itf = self.op = self.cls = None

    def line(self, where, raw):
        text = raw.strip()
        if not text or text.startswith('#'):
            return
        word = text.split()[0]
        if self.module is None:
            if word != 'module' or len(text.split()) != 2:
                where.fail('a contract file starts with "module NAME"')
            check_ident(where, text.split()[1], 'module')
            self.module = Module(text.split()[1])
            return
        m = self.module
        if word == 'module':
            where.fail('a contract file has one "module" line')
        if word == 'type-procedures':
            parts = text.split()
            if len(parts) != 2:
                where.fail('expected "type-procedures N"')
            m.procedures = whole_number(where, parts[1], 'type-procedures', 1, 1000)
        elif word == 'interface':
            self.interface(where, text)
        elif word in ('encoding', 'action', 'style', 'details') or (word == 'namespace' and raw.startswith('  ')):
            self.interface_line(where, word, text[len(word):].strip())
        elif word == 'op':
            self.operation(where, text)
        elif word in ('method-info', 'param-info'):
            self.detail(where, text)
        elif word == 'namespace':
            # A block of types: "namespace URI" ... "end namespace". The end line makes a deleted
            # namespace line an error instead of moving its types into the block before it.
            self.close_blocks()
            if self.current_ns is not None:
                where.fail('namespace block opened while the one of line %d is still open (missing "end namespace")'
                           % self.ns_where.line)
            self.current_ns = expand(where, text[len('namespace'):].strip(), self.namespaces)
            self.ns_where = where
        elif text == 'end namespace':
            self.close_blocks()
            if self.current_ns is None:
                where.fail('"end namespace" without a namespace block')
            self.current_ns = None
        elif word in ('class', 'array', 'enum', 'text'):
            self.type_line(where, word, text)
        elif self.cls is not None and raw.startswith('  '):
            self.property(where, text)
        else:
            where.fail('unexpected line')

    def interface(self, where, text):
        self.close_blocks()
        if self.current_ns is not None:
            where.fail('interface inside the namespace block of line %d' % self.ns_where.line)
        parts = text.split()
        if len(parts) != 3 or not re.match(r'^\{[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\}$', parts[2]):
            where.fail('expected "interface NAME {GUID}"')
        itf = Interface(where, parts[1], parts[2].upper())
        self.module.interfaces.append(itf)
        self.itf = itf
        check_ident(where, itf.name, 'interface')
        if itf.guid in self.guids:
            where.fail('interface %s has the GUID of %s (line %d)'
                       % (itf.name, self.guids[itf.guid].name, self.guids[itf.guid].where.line))
        self.guids[itf.guid] = itf

    def interface_line(self, where, word, value):
        itf = self.itf
        if itf is None:
            where.fail('"%s" outside an interface' % word)
        if getattr(itf, word) is not None:
            where.fail('interface %s has a second %s line' % (itf.name, word))
        if word == 'style' and value not in ('document', 'rpc'):
            where.fail('style is document or rpc')
        if word == 'details' and value not in ('none', 'wcf', 'explicit'):
            where.fail('details are none, wcf or explicit')
        if word in ('namespace', 'encoding', 'action'):
            value = expand(where, value, self.namespaces)
        setattr(itf, word, value)

    def operation(self, where, text):
        if self.itf is None:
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
                pname, ptype, mark, kind, item = pm.groups()
                check_ident(where, pname, 'parameter')
                params.append(Param(pname, ptype, mark == '~', kind or 'in', item, required=mark == '!'))
        self.op = Op(where, m.group(1), params, m.group(3))
        check_ident(where, self.op.name, 'operation')
        self.itf.ops.append(self.op)

    def detail(self, where, text):
        m = re.match(r'^(method-info|param-info) (\w+) flags (\S+)(?: item (\w+))?$', text)
        if not m or self.op is None:
            where.fail('expected "method-info|param-info NAME flags N [item NAME]" under an operation')
        flags = whole_number(where, m.group(3), 'flags', 0, FLAG_BITS)
        if flags & ~FLAG_BITS:
            where.fail('flags %d hold bits that are no flag (%d)' % (flags, flags & ~FLAG_BITS))
        if m.group(1) == 'method-info':
            self.op.explicit.append(Detail('method', m.group(2), flags, return_name=m.group(2)))
        else:
            self.op.explicit.append(Detail('param', m.group(2), flags, item=m.group(4) or ''))

    def type_line(self, where, word, text):
        self.close_blocks()
        if word == 'class':
            # Until the line is read, its properties go to a class that is not kept, so that a
            # mistake in the class line is reported once and not again for each property.
            self.cls = Type(where, 'class', '', '', '')
        m = self.module
        if self.current_ns is None:
            where.fail('a type belongs in a "namespace URI" ... "end namespace" block')
        head_text = text if word != 'enum' else text.split(':', 1)[0]
        hm = HEAD_RE.match(head_text)
        if not hm:
            where.fail('bad type line')
        kind, name, xml, rest = hm.groups()
        check_ident(where, name, 'type')
        if name in m.types:
            where.fail('type %s is declared twice' % name)
        t = Type(where, kind, name, xml or name, self.current_ns)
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
            seen = {}
            for v in t.values:
                if v.xml in seen:
                    where.fail('enumeration %s gives the XML value "%s" to %s and %s'
                               % (name, v.xml, seen[v.xml], v.ident))
                seen[v.xml] = v.ident
        elif kind == 'class':
            cm_ = re.match(r'^(?:extends (\w+))?\s*(?:element (\w+))?$', rest)
            if not cm_:
                where.fail('expected "class NAME [= XML] [extends BASE] [element NAME]"')
            t.base, t.element = cm_.group(1), cm_.group(2)
            if t.element:
                check_ident(where, t.element, 'element class')
            self.cls = t
        elif rest:
            where.fail('unexpected text after the text type')
        m.types[name] = t
        m.ordered.append(t)

    def property(self, where, text):
        pm = PROP_RE.match(text)
        if not pm:
            where.fail('bad property "%s"' % text)
        name, ptype, opt, nil, words, item = pm.groups()
        check_ident(where, name, 'property')
        flags = (FLAG_OPTIONAL if opt else 0) | (FLAG_NILLABLE if nil else 0)
        for w in (words.split(', ') if words else []):
            if w not in WORD_FLAGS:
                where.fail('unknown property mark "%s"' % w)
            flags |= WORD_FLAGS[w]
        self.cls.props.append(Prop(where, name, ptype, flags, item))


def read_module(path, namespaces):
    """The module of a contract file. Raises ContractError with every mistake of the file."""
    mistakes = Mistakes()
    lines = read_lines(path, mistakes)
    reader = Reader(path, namespaces)
    for n, raw in enumerate(lines, 1):
        mistakes.check(reader.line, Where(path, n), raw)
    if reader.module is None:
        mistakes.messages.append('%s:1: empty contract file' % path)
        mistakes.raise_any()
    if reader.current_ns is not None:
        mistakes.messages.append('%s:%d: namespace block without its "end namespace"'
                                 % (path, reader.ns_where.line))
    check_module(path, reader.module, mistakes)
    mistakes.raise_any()
    return reader.module


# ---------------------------------------------------------------- consistency
def check_module(path, m, mistakes):
    names = {}
    for t in m.ordered:
        names.setdefault(t.name, t)

    def element_class(t):
        if t.element in names:
            t.where.fail('element class %s clashes with another class or type' % t.element)
        # The element class: derived from its type class, no members, same XML name.
        e = Type(t.where, 'class', t.element, t.xml, t.namespace)
        e.base = t.name
        e.is_element = True
        names[t.element] = e
        m.types[t.element] = e

    for t in m.ordered:
        if t.kind == 'class' and t.element:
            mistakes.check(element_class, t)
    known = set(VALUE_TYPES) | set(m.types)

    def kind_of(name):
        t = m.types.get(name)
        return t.kind if t else None

    def interface(itf):
        for attr in ('namespace', 'encoding', 'action', 'style', 'details'):
            if getattr(itf, attr) is None:
                mistakes.check(itf.where.fail, 'interface %s has no %s line' % (itf.name, attr))
        if itf.name in names:
            itf.where.fail('interface %s clashes with a type' % itf.name)

    def operation(itf, op, seen):
        if op.name in seen:
            op.where.fail('operation %s declared twice' % op.name)
        seen.add(op.name)
        if itf.details != 'explicit' and op.explicit:
            op.where.fail('explicit details need "details explicit"')
        for p in op.params:
            if p.type not in known:
                op.where.fail('unknown type %s' % p.type)
            if p.item and kind_of(p.type) != 'array':
                op.where.fail('an item name belongs to an array parameter (%s)' % p.name)
            typed = kind_of(p.type) in ('class', 'array', 'enum')
            if p.required and not typed:
                op.where.fail('"!" marks a parameter of a class, array or enumeration type (%s)' % p.name)
            # wcf registers these parameters with the nillable flag or without it: the choice is
            # written out so that a forgotten mark cannot pass for "not nillable".
            if itf.details == 'wcf' and typed and not p.nillable and not p.required:
                op.where.fail('parameter %s of type %s needs "~" (nillable) or "!" (not nillable)'
                              % (p.name, p.type))
        if op.result and op.result not in known:
            op.where.fail('unknown result type %s' % op.result)
        if len({p.name for p in op.params}) != len(op.params):
            op.where.fail('operation %s repeats a parameter' % op.name)

    for itf in m.interfaces:
        mistakes.check(interface, itf)
        seen = set()
        for op in itf.ops:
            mistakes.check(operation, itf, op, seen)

    def base_chain(t):
        if m.types.get(t.base) is None or m.types[t.base].kind != 'class':
            t.where.fail('base %s is not a class of the module' % t.base)
        seen, b = set(), t
        while b.base:
            if b.name in seen:
                t.where.fail('class %s derives from itself' % t.name)
            seen.add(b.name)
            b = m.types[b.base]

    def prop(t, p, own, inherited):
        if p.type not in known:
            p.where.fail('unknown type %s' % p.type)
        if p.name in own or p.name in inherited:
            p.where.fail('property %s declared twice in %s' % (p.name, t.name))
        if p.name in (t.name, t.element):
            p.where.fail('property %s has the name of its class' % p.name)
        if p.item and kind_of(p.type) != 'array':
            p.where.fail('an item name belongs to an array property (%s)' % p.name)

    def accessors(p, own):
        if ('Set' + p.name) in own or (p.name + '_Specified') in own:
            p.where.fail('accessors of property %s clash with another property' % p.name)

    for t in m.ordered:
        if t.kind == 'array' and t.element not in known:
            mistakes.check(t.where.fail, 'unknown item type %s' % t.element)
        if t.kind != 'class':
            continue
        chain_ok = True
        if t.base:
            before = len(mistakes.messages)
            mistakes.check(base_chain, t)
            chain_ok = len(mistakes.messages) == before
        inherited = set()
        b = m.types.get(t.base) if t.base and chain_ok else None
        while b:
            inherited.update(p.name for p in b.props)
            b = m.types.get(b.base) if b.base else None
        own = set()
        for p in t.props:
            mistakes.check(prop, t, p, own, inherited)
            own.add(p.name)
        for p in t.props:
            mistakes.check(accessors, p, own)
