#include "interpreter/Value.h"

#include "helpers/Exception.h"
#include "interpreter/NumericText.h"
#include "interpreter/TextCase.h"
#include "platform/LastError.h"

namespace Larkwheel {

namespace {

ValueKind KindOfType(const std::u16string& type) {
    for (auto [name, kind] :
         {std::pair{&TypeNames::None, ValueKind::None}, std::pair{&TypeNames::String, ValueKind::String},
          std::pair{&TypeNames::Numeric, ValueKind::Numeric}, std::pair{&TypeNames::Bool, ValueKind::Bool},
          std::pair{&TypeNames::DateTime, ValueKind::DateTime}}) {
        if (type == *name) {
            return kind;
        }
    }
    return ValueKind::Other;
}

} // namespace

Value::Value(std::u16string type, std::u16string text)
    : type_(std::move(type)), text_(std::move(text)), kind_(KindOfType(type_)) {}

Value::Value(std::u16string type, ValueKind kind, std::u16string text)
    : type_(std::move(type)), text_(std::move(text)), kind_(kind) {}

Value::Value(std::u16string type, const std::vector<Value*>& elements)
    : type_(std::move(type)), kind_(KindOfType(type_)) {
    this->elements.reserve(elements.size());
    for (Value* element : elements) {
        this->elements.emplace_back(element);
    }
}

Value::~Value() = default;

Value* Value::CreateNone() {
    return new Value(TypeNames::None, ValueKind::None, u"");
}

Value* Value::CreateString(std::u16string text) {
    return new Value(TypeNames::String, ValueKind::String, std::move(text));
}

Value* Value::CreateNumericFromDouble(double value) {
    return new Value(TypeNames::Numeric, ValueKind::Numeric, NumericText::FormatDouble(value));
}

Value* Value::CreateNumericFromInt64(int64_t value) {
    Value* number = new Value(TypeNames::Numeric, ValueKind::Numeric, std::u16string());
    number->SetInteger(value);
    return number;
}

Value* Value::CreateBool(bool value) {
    return new Value(TypeNames::Bool, ValueKind::Bool, value ? u"true" : u"false");
}

Value* Value::CreateDateTime(int64_t value) {
    return new Value(TypeNames::DateTime, ValueKind::DateTime, NumericText::FormatInt64(value));
}

Value* Value::CreateStringArray(std::vector<std::u16string> texts) {
    std::vector<Value*> elements;
    elements.reserve(texts.size());
    for (std::u16string& text : texts) {
        elements.push_back(CreateString(std::move(text)));
    }
    return new Value(TypeNames::ArrayPrefix + TypeNames::String, elements);
}

Value* Value::CreateArray(const std::vector<Value*>& elements, std::u16string type) {
    return new Value(std::move(type), elements);
}

Value* Value::CreateObject(const std::u16string& objectNamespace, const std::u16string& objectClass) {
    Value* value =
        new Value(TypeNames::ObjectPrefix + objectNamespace + u":" + objectClass, ValueKind::Other, u"");
    value->Extras().objectNamespace = objectNamespace;
    value->Extras().objectClass = objectClass;
    return value;
}

Value* Value::CreateHandle(const std::u16string& handleNamespace, const std::u16string& handleType,
                           HandleObject* object) {
    Value* value =
        new Value(TypeNames::HandlePrefix + handleNamespace + u":" + handleType, ValueKind::Other, u"");
    ObjectAndHandle& extras = value->Extras();
    extras.handleNamespace = handleNamespace;
    extras.handleType = handleType;
    extras.handle = object != nullptr ? object->Cell() : std::make_shared<HandleCell>();
    return value;
}

Value* Value::Clone(const Value* source) {
    Value* copy = new Value(source->type_, source->kind_, std::u16string());
    copy->CopyTextAndReading(*source);
    if (source->extras_) {
        copy->extras_ = std::make_unique<ObjectAndHandle>(*source->extras_);
    }
    copy->elements.reserve(source->elements.size());
    for (const auto& element : source->elements) {
        copy->elements.emplace_back(Clone(element.get()));
    }
    for (const auto& [key, property] : source->properties) {
        copy->properties.emplace(key, Clone(property.get()));
    }
    return copy;
}

void Value::RememberIntegerReading() {
    if (kind_ == ValueKind::Numeric && NumericText::ReadsAsInteger(Text())) {
        integer_ = NumericText::ReadInt64(text_);
        hasReading_ = true;
    }
}

void Value::SetText(std::u16string text) {
    text_ = std::move(text);
    hasReading_ = false;
    textPending_ = false;
}

std::u16string Value::TakeText() {
    Text(); // a pending text is written first
    std::u16string taken = std::move(text_);
    SetText(std::u16string()); // a moved-from text is left in no stated form
    return taken;
}

void Value::SetInteger(int64_t integer) {
    if (kind_ != ValueKind::Numeric) {
        type_ = TypeNames::Numeric;
        kind_ = ValueKind::Numeric;
    }
    // Plain decimal digits read back as the same number, so the integer is its own reading.
    integer_ = integer;
    hasReading_ = true;
    textPending_ = true;
}

void Value::WritePendingText() const {
    NumericText::WriteInt64(integer_, text_);
    textPending_ = false;
}

void Value::CopyTextAndReading(const Value& source) {
    if (source.textPending_) {
        SetInteger(source.integer_); // this value's own text keeps its storage for later
        return;
    }
    text_ = source.text_;
    integer_ = source.integer_;
    hasReading_ = source.hasReading_;
    textPending_ = false;
}

Value::ObjectAndHandle& Value::Extras() {
    if (!extras_) {
        extras_ = std::make_unique<ObjectAndHandle>();
    }
    return *extras_;
}

bool Value::IsPlainScalar() const {
    return elements.empty() && properties.empty() &&
           (!extras_ ||
            (!extras_->handle && extras_->objectNamespace.empty() && extras_->objectClass.empty() &&
             extras_->handleNamespace.empty() && extras_->handleType.empty()));
}

void Value::CopyPlainScalar(const Value& source) {
    type_ = source.type_;
    kind_ = source.kind_;
    CopyTextAndReading(source);
}

int64_t Value::ToInt64() const {
    // The reading is what ReadInt64 gives for the text.
    return hasReading_ ? integer_ : NumericText::ReadInt64(Text());
}

bool Value::ToBool() const {
    return IsTrueText(Text());
}

bool IsTrueText(const std::u16string& text) {
    // "false", the text of every false bool, has no leading integer to read.
    return text == u"true" || (text != u"false" && NumericText::ReadInt32(text) != 0);
}

std::vector<Value*> Value::GetElements() const {
    std::vector<Value*> result;
    result.reserve(elements.size());
    for (const auto& element : elements) {
        result.push_back(element.get());
    }
    return result;
}

Value* Value::GetProperty(const std::u16string& name) const {
    auto found = properties.find(ToLowerCopy(name));
    return found == properties.end() ? nullptr : found->second.get();
}

void Value::SetProperty(Value* newValue, Value* target, const std::u16string& name) {
    std::unique_ptr<Value> owned(newValue);
    bool isObject = target->type_.find(TypeNames::ObjectPrefix) != std::u16string::npos;
    if (!isObject && target->kind_ != ValueKind::None && newValue->kind_ != ValueKind::None) {
        throw Helper::Exception(u"Cannot set property '" + name +
                                u"' because the variable is not of an 'object' type.");
    }
    target->properties[ToLowerCopy(name)] = std::move(owned);
}

void Value::ReleaseHandle() {
    if (extras_) {
        if (extras_->handle && extras_->handle->object != nullptr) {
            delete extras_->handle->object; // its destructor empties the shared cell
        }
        extras_->handleNamespace.clear();
        extras_->handleType.clear();
    }
    Platform::SetLastError(0);
}

} // namespace Larkwheel
