#include "interpreter/Value.h"

#include "helpers/Exception.h"
#include "interpreter/InternedNames.h"
#include "interpreter/NumericText.h"
#include "interpreter/TextCase.h"
#include "platform/system/LastError.h"

#include <cmath>

namespace Larkwheel {

namespace {

// The shared name of a scalar kind's type and the kind, or the interned name and Other.
std::pair<const std::u16string*, ValueKind> SharedTypeName(const std::u16string& type) {
    for (auto [name, kind] :
         {std::pair{&TypeNames::None, ValueKind::None}, std::pair{&TypeNames::String, ValueKind::String},
          std::pair{&TypeNames::Numeric, ValueKind::Numeric}, std::pair{&TypeNames::Bool, ValueKind::Bool},
          std::pair{&TypeNames::DateTime, ValueKind::DateTime}}) {
        if (type == *name) {
            return {name, kind};
        }
    }
    return {&InternedName(type), ValueKind::Other};
}

// The interned name, or null for an empty one.
const std::u16string* InternedOrNull(const std::u16string& name) {
    return name.empty() ? nullptr : &InternedName(name);
}

// The interned names of an object or handle: its type "<prefix><space>:<name>" and the two
// halves, null when empty.
struct CompositeNames {
    const std::u16string* type = nullptr;
    const std::u16string* space = nullptr;
    const std::u16string* name = nullptr;
};

// A loop making one node or message after another asks for the same names each time, so each
// thread keeps the last ones it got and compares two short texts in place of looking them up.
CompositeNames InternCompositeNames(const std::u16string& prefix, const std::u16string& space,
                                    const std::u16string& name) {
    thread_local struct {
        const std::u16string* prefix = nullptr;
        std::u16string space;
        std::u16string name;
        CompositeNames names;
    } last;
    if (&prefix != last.prefix || space != last.space || name != last.name) {
        last.names = {&InternedName(prefix + space + u":" + name), InternedOrNull(space),
                      InternedOrNull(name)};
        last.prefix = &prefix;
        last.space = space;
        last.name = name;
    }
    return last.names;
}

const std::u16string* StringArrayTypeName() {
    static const std::u16string* name = &InternedName(TypeNames::ArrayPrefix + TypeNames::String);
    return name;
}

} // namespace

Value::Value(const std::u16string& type, std::u16string text) {
    std::tie(type_, kind_) = SharedTypeName(type);
    ReplaceText(std::move(text));
}

Value::Value(const std::u16string* type, ValueKind kind, std::u16string text) : type_(type), kind_(kind) {
    ReplaceText(std::move(text));
}

Value::Value(const std::u16string& type, const std::vector<Value*>& elements) {
    std::tie(type_, kind_) = SharedTypeName(type);
    if (!elements.empty()) {
        std::vector<std::unique_ptr<Value>>& owned = Extras().elements;
        owned.reserve(elements.size());
        for (Value* element : elements) {
            owned.emplace_back(element);
        }
    }
}

Value::~Value() {
    DropText();
}

Value* Value::CreateNone() {
    return new Value(&TypeNames::None, ValueKind::None, u"");
}

Value* Value::CreateString(std::u16string text) {
    return new Value(&TypeNames::String, ValueKind::String, std::move(text));
}

Value* Value::CreateNumericFromDouble(double value) {
    // Arithmetic reads a number from its six-digit text, so the number held is the one that text
    // reads back as, and so are its readings.
    const NumericText::DoubleText text = NumericText::FormatDoubleText(value);
    const std::u16string_view view = text.View();
    const double reading = NumericText::ReadDouble(view);
    Value* number = new Value(&TypeNames::Numeric, ValueKind::Numeric, std::u16string());
    number->real_ = reading;
    number->hasDoubleReading_ = true;
    if (NumericText::ReadsAsInteger(view)) {
        number->integer_ = NumericText::ReadInt64(view);
        number->hasIntegerReading_ = true;
    }
    // Six digits read back as a normal double write the same six digits again; a subnormal carries
    // fewer significant bits, so rather than count on its digits coming back its text is written now.
    if (std::fpclassify(reading) == FP_SUBNORMAL) {
        number->ReplaceText(std::u16string(view));
    } else {
        number->held_ = Held::Double;
        number->textPending_ = true;
    }
    return number;
}

Value* Value::CreateNumericFromInt64(int64_t value) {
    Value* number = new Value(&TypeNames::Numeric, ValueKind::Numeric, std::u16string());
    number->SetInteger(value);
    return number;
}

Value* Value::CreateBool(bool value) {
    Value* truth = new Value(&TypeNames::Bool, ValueKind::Bool, std::u16string());
    truth->held_ = Held::Bool;
    truth->integer_ = value ? 1 : 0;
    return truth;
}

Value* Value::CreateDateTime(int64_t value) {
    // A date is no number to the operators, so it keeps no reading.
    Value* date = new Value(&TypeNames::DateTime, ValueKind::DateTime, std::u16string());
    date->held_ = Held::Integer;
    date->integer_ = value;
    date->textPending_ = true;
    return date;
}

Value* Value::CreateStringArray(std::vector<std::u16string> texts) {
    std::unique_ptr<Value> array(new Value(StringArrayTypeName(), ValueKind::Other, std::u16string()));
    if (!texts.empty()) {
        std::vector<std::unique_ptr<Value>>& owned = array->Extras().elements;
        owned.reserve(texts.size());
        for (std::u16string& text : texts) {
            owned.emplace_back(CreateString(std::move(text)));
        }
    }
    return array.release();
}

Value* Value::CreatePackedStringArray(std::shared_ptr<const PackedTexts> texts) {
    std::unique_ptr<Value> array(new Value(StringArrayTypeName(), ValueKind::Other, std::u16string()));
    if (texts && !texts->empty()) {
        array->Extras().packed = std::move(texts);
    }
    return array.release();
}

Value* Value::CreateArray(const std::vector<Value*>& elements, const std::u16string& type) {
    return new Value(type, elements);
}

Value* Value::CreateObject(const std::u16string& objectNamespace, const std::u16string& objectClass) {
    CompositeNames names = InternCompositeNames(TypeNames::ObjectPrefix, objectNamespace, objectClass);
    Value* value = new Value(names.type, ValueKind::Other, std::u16string());
    Composite& extras = value->Extras();
    extras.objectNamespace = names.space;
    extras.objectClass = names.name;
    return value;
}

Value* Value::CreateHandle(const std::u16string& handleNamespace, const std::u16string& handleType,
                           HandleObject* object) {
    CompositeNames names = InternCompositeNames(TypeNames::HandlePrefix, handleNamespace, handleType);
    Value* value = new Value(names.type, ValueKind::Other, std::u16string());
    Composite& extras = value->Extras();
    extras.handleNamespace = names.space;
    extras.handleType = names.name;
    extras.handle = object != nullptr ? object->Cell() : std::make_shared<HandleCell>();
    return value;
}

Value* Value::Clone(const Value* source) {
    Value* copy = new Value(source->type_, source->kind_, std::u16string());
    copy->CopyHeld(*source);
    if (source->extras_) {
        const Composite& from = *source->extras_;
        Composite& to = copy->Extras();
        to.handle = from.handle;
        to.objectNamespace = from.objectNamespace;
        to.objectClass = from.objectClass;
        to.handleNamespace = from.handleNamespace;
        to.handleType = from.handleType;
        to.packed = from.packed; // never changed: the copy's elements are made from the same texts
        to.elements.reserve(from.elements.size());
        for (const auto& element : from.elements) {
            to.elements.emplace_back(Clone(element.get()));
        }
        for (const auto& [key, property] : from.properties) {
            to.properties.emplace(key, Clone(property.get()));
        }
    }
    return copy;
}

Value* Value::CreateStringTakingText(Value& source) {
    Value* taken = new Value(&TypeNames::String, ValueKind::String, std::u16string());
    source.Text(); // a pending text is written first
    if (source.text_ != nullptr && source.text_->holders.load() == 1) {
        std::swap(taken->text_, source.text_);
    } else {
        taken->ReplaceText(std::u16string(source.Text()));
    }
    source.SetText(std::u16string());
    return taken;
}

void Value::AppendText(std::u16string_view more) {
    if (held_ == Held::Text && text_ != nullptr && text_->holders.load() == 1) {
        text_->text.append(more);
        hasIntegerReading_ = false;
        hasDoubleReading_ = false;
        return;
    }
    std::u16string text(Text());
    text.append(more);
    SetText(std::move(text));
}

void Value::RememberIntegerReading() {
    if (kind_ != ValueKind::Numeric || held_ != Held::Text) {
        return; // a number held without text keeps its readings from the start
    }
    const std::u16string& text = Text();
    real_ = NumericText::ReadDouble(text);
    hasDoubleReading_ = true;
    if (NumericText::ReadsAsInteger(text)) {
        integer_ = NumericText::ReadInt64(text);
        hasIntegerReading_ = true;
    }
}

void Value::RememberIntegerReadingAs(int64_t integer) {
    RememberIntegerReading();
    if (kind_ == ValueKind::Numeric && held_ == Held::Text) {
        integer_ = integer;
        hasIntegerReading_ = true;
    }
}

void Value::SetText(std::u16string text) {
    held_ = Held::Text;
    hasIntegerReading_ = false;
    hasDoubleReading_ = false;
    textPending_ = false;
    ReplaceText(std::move(text));
}

void Value::SetString(std::u16string_view text) {
    type_ = &TypeNames::String;
    kind_ = ValueKind::String;
    held_ = Held::Text;
    hasIntegerReading_ = false;
    hasDoubleReading_ = false;
    textPending_ = false;
    if (text_ != nullptr && text_->holders.load() == 1) {
        text_->text.assign(text);
        return;
    }
    DropText();
    if (!text.empty()) {
        text_ = new SharedText(std::u16string(text));
    }
}

std::u16string Value::TakeText() {
    std::u16string taken = text_ != nullptr && !textPending_ && text_->holders.load() == 1
                               ? std::move(text_->text)
                               : std::u16string(Text());
    SetText(std::u16string()); // a moved-from text is left in no stated form
    return taken;
}

void Value::SetInteger(int64_t integer) {
    if (kind_ != ValueKind::Numeric) {
        type_ = &TypeNames::Numeric;
        kind_ = ValueKind::Numeric;
    }
    // Plain decimal digits read back as the same number, so the integer is its own reading, and
    // the double reading is the integer rounded as reading its digits rounds it.
    held_ = Held::Integer;
    integer_ = integer;
    real_ = static_cast<double>(integer);
    hasIntegerReading_ = true;
    hasDoubleReading_ = true;
    textPending_ = true;
}

const std::u16string& Value::HeldConstantText() const {
    static const std::u16string empty;
    static const std::u16string truth = u"true";
    static const std::u16string falsehood = u"false";
    if (held_ != Held::Bool) {
        return empty;
    }
    return integer_ != 0 ? truth : falsehood;
}

void Value::WritePendingText() const {
    // A block no other value holds keeps its storage from one number to the next.
    if (text_ != nullptr && text_->holders.load() != 1) {
        DropText();
    }
    if (text_ == nullptr) {
        text_ = new SharedText(std::u16string());
    }
    if (held_ == Held::Double) {
        text_->text.assign(NumericText::FormatDoubleText(real_).View());
    } else {
        NumericText::WriteInt64(integer_, text_->text);
    }
    textPending_ = false;
}

void Value::ReplaceText(std::u16string text) {
    if (text_ != nullptr && text_->holders.load() == 1) {
        text_->text = std::move(text);
        return;
    }
    DropText();
    if (!text.empty()) {
        text_ = new SharedText(std::move(text));
    }
}

void Value::DropText() const {
    if (text_ != nullptr && text_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete text_;
    }
    text_ = nullptr;
}

void Value::CopyHeld(const Value& source) {
    if (&source == this) {
        return;
    }
    held_ = source.held_;
    integer_ = source.integer_;
    real_ = source.real_;
    hasIntegerReading_ = source.hasIntegerReading_;
    hasDoubleReading_ = source.hasDoubleReading_;
    textPending_ = source.textPending_;
    if (textPending_) {
        return; // the text is written from the number when read; an own block is kept for it
    }
    if (source.text_ != text_) {
        DropText();
        text_ = source.text_;
        if (text_ != nullptr) {
            text_->holders.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

Value::Composite& Value::Extras() {
    if (!extras_) {
        extras_ = std::make_unique<Composite>();
    }
    return *extras_;
}

bool Value::ExtrasArePlain() const {
    return extras_->elements.empty() && !extras_->packed && extras_->properties.empty() && !extras_->handle &&
           !extras_->objectNamespace && !extras_->objectClass && !extras_->handleNamespace &&
           !extras_->handleType;
}

void Value::CopyPlainScalar(const Value& source) {
    type_ = source.type_;
    kind_ = source.kind_;
    CopyHeld(source);
}

int64_t Value::ToInt64() const {
    // The reading is what ReadInt64 gives for the text, and so is a held integer or date.
    return hasIntegerReading_ || held_ == Held::Integer ? integer_ : NumericText::ReadInt64(Text());
}

bool Value::ToBool() const {
    return held_ == Held::Bool ? integer_ != 0 : IsTrueText(Text());
}

namespace {

// What the operators' integer path reads from a number, or nothing when its text takes the double
// path.
std::optional<int64_t> IntegerPathReading(const Value& number) {
    if (std::optional<int64_t> kept = number.IntegerReading()) {
        return kept;
    }
    if (number.DoubleReading()) {
        return std::nullopt; // the readings are kept, and the text is not on the integer path
    }
    const std::u16string& text = number.Text();
    return NumericText::ReadsAsInteger(text) ? std::optional<int64_t>(NumericText::ReadInt64(text))
                                             : std::nullopt;
}

double DoublePathReading(const Value& number) {
    std::optional<double> kept = number.DoubleReading();
    return kept ? *kept : NumericText::ReadDouble(number.Text());
}

} // namespace

NumberOperands ReadNumberOperands(const Value& left, const Value& right) {
    NumberOperands operands;
    std::optional<int64_t> leftInteger = IntegerPathReading(left);
    std::optional<int64_t> rightInteger = leftInteger ? IntegerPathReading(right) : std::nullopt;
    if (leftInteger && rightInteger) {
        operands.integers = true;
        operands.leftInteger = *leftInteger;
        operands.rightInteger = *rightInteger;
        return operands;
    }
    operands.left = DoublePathReading(left);
    operands.right = DoublePathReading(right);
    return operands;
}

bool IsTrueText(const std::u16string& text) {
    // "false", the text of every false bool, has no leading integer to read.
    const std::u16string_view view(text);
    return view == u"true" || (view != u"false" && NumericText::ReadInt32(text) != 0);
}

const std::vector<std::unique_ptr<Value>>& Value::Elements() const {
    static const std::vector<std::unique_ptr<Value>> none;
    if (!extras_) {
        return none;
    }
    if (extras_->packed) {
        // Made as the array made from the texts would hold them: a string value per text.
        const PackedTexts& texts = *extras_->packed;
        std::vector<std::unique_ptr<Value>>& elements = extras_->elements;
        elements.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            elements.emplace_back(CreateString(std::u16string(texts[i])));
        }
        extras_->packed.reset();
    }
    return extras_->elements;
}

const std::shared_ptr<const PackedTexts>& Value::PackedElements() const {
    static const std::shared_ptr<const PackedTexts> none;
    return extras_ ? extras_->packed : none;
}

std::vector<Value*> Value::GetElements() const {
    std::vector<Value*> result;
    result.reserve(Elements().size());
    for (const auto& element : Elements()) {
        result.push_back(element.get());
    }
    return result;
}

void Value::AppendElement(Value* element) {
    Elements(); // the elements of packed texts come first
    Extras().elements.emplace_back(element);
}

Value* Value::GetProperty(const std::u16string& name) const {
    if (!extras_) {
        return nullptr;
    }
    auto found = extras_->properties.find(ToLowerCopy(name));
    return found == extras_->properties.end() ? nullptr : found->second.get();
}

void Value::SetProperty(Value* newValue, Value* target, const std::u16string& name) {
    std::unique_ptr<Value> owned(newValue);
    bool isObject = target->type_->find(TypeNames::ObjectPrefix) != std::u16string::npos;
    if (!isObject && target->kind_ != ValueKind::None && newValue->kind_ != ValueKind::None) {
        throw Helper::Exception(u"Cannot set property '" + name +
                                u"' because the variable is not of an 'object' type.");
    }
    target->Extras().properties[ToLowerCopy(name)] = std::move(owned);
}

void Value::ReleaseHandle() {
    if (extras_) {
        if (extras_->handle && extras_->handle->object != nullptr) {
            delete extras_->handle->object; // its destructor empties the shared cell
        }
        extras_->handleNamespace = nullptr;
        extras_->handleType = nullptr;
    }
    Platform::SetLastError(0);
}

} // namespace Larkwheel
