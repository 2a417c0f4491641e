#pragma once

#include "interpreter/HandleObject.h"
#include "interpreter/NodeMemory.h"
#include "interpreter/PackedTexts.h"

#include <boost/container/small_vector.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Larkwheel {

// The type names of script values. Composite types join a prefix and the element type
// ("array:string") or namespace and class ("object:Email:EmailMessage", "handle:Xml:XmlNode").
namespace TypeNames {
inline const std::u16string None = u"none";
inline const std::u16string String = u"string";
inline const std::u16string Numeric = u"numeric";
inline const std::u16string Bool = u"bool";
inline const std::u16string DateTime = u"datetime";
inline const std::u16string ArrayPrefix = u"array:";
inline const std::u16string ObjectPrefix = u"object:";
inline const std::u16string HandlePrefix = u"handle:";
} // namespace TypeNames

// The scalar type a value's type name stands for, kept next to the name so that the operators'
// type tests are one comparison; Other for every composite type.
enum class ValueKind : uint8_t { Other, None, String, Numeric, Bool, DateTime };

// One script value: a type name, and what the value holds. A string holds its text; a number, a
// bool and a date hold their number without a text, and write the text only when something reads
// it, exactly as the value would have had it from the start: a loop whose arithmetic reads only the
// numbers never writes a text. A double is held as the number its six-digit text reads back as, so
// that arithmetic on it gives what arithmetic on the text gives (1/3*3 is 0.999999).
//
// A text lives in a block of its own that copies share: a copy of a value shares its text, and a
// change of a shared text goes to a new block, so copying a value never copies its characters. A
// copy (Clone) is otherwise deep and shares only the handle cell; where a value is only read (a
// variable's value read by a line, a call's plain arguments, a loop variable's element) the value
// itself is shared instead, and a shared value is never changed in place: a change goes to a copy.
// A value owns its elements and properties, never its handle object.
//
// The type name is a pointer to one shared copy: the TypeNames constants for the scalar kinds,
// the process's interned copy for every composite type, so that a value costs no string for it.
// Elements, properties, namespaces, classes and the handle live in a side block that only arrays,
// objects and handles (and values given a property) get, so that every scalar stays small.
//
// The text of a number or date is written by a const read, so such a value is not safe to read from
// two threads at once while its text is yet to be written. Only the shared values kept for good
// (the booleans, "none", a constant's value) are ever read by more than one thread: a bool's text
// is a constant of the process and every other of them is made from its text (a value made from a
// number would have to have its text read once before it is shared so), so no read of theirs writes
// anything. The count of a shared text changes atomically, so copying such a value from two
// threads is safe.
class Value {
public:
    Value(const std::u16string& type, std::u16string text);
    Value(const std::u16string& type, const std::vector<Value*>& elements); // takes over the elements
    ~Value();
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    // Values are made and freed by the million (a list holds one per element): they come from pools.
    static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
    static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }

    // Factories; each returns a new value owned by the caller.
    static Value* CreateNone();
    static Value* CreateString(std::u16string text);
    static Value* CreateNumericFromDouble(double value);
    static Value* CreateNumericFromInt64(int64_t value);
    static Value* CreateBool(bool value);
    static Value* CreateDateTime(int64_t value);
    static Value* CreateStringArray(std::vector<std::u16string> texts); // the texts are moved in
    // A string array of the texts side by side, whose elements are made when first asked for.
    static Value* CreatePackedStringArray(std::shared_ptr<const PackedTexts> texts);
    static Value* CreateArray(const std::vector<Value*>& elements, const std::u16string& type);
    static Value* CreateObject(const std::u16string& objectNamespace, const std::u16string& objectClass);
    static Value* CreateHandle(const std::u16string& handleNamespace, const std::u16string& handleType,
                               HandleObject* object);
    static Value* Clone(const Value* source);
    // A string of `source`'s text that takes the text over where no other value holds it, leaving
    // `source` with an empty text, no number and no reading.
    static Value* CreateStringTakingText(Value& source);

    // The type name: as the value was made, unless SetInteger or CopyPlainScalar changed it.
    const std::u16string& Type() const { return *type_; }
    ValueKind Kind() const { return kind_; }

    // The text; a number or date held without one writes it on this first read.
    const std::u16string& Text() const {
        if (textPending_) {
            WritePendingText();
        }
        return text_ != nullptr ? text_->text : HeldConstantText();
    }
    std::u16string GetText() const { return Text(); }
    // Replaces the text; the value holds no number and keeps no reading afterwards.
    void SetText(std::u16string text);
    // Hands the text over, leaving the value with an empty one, no number and no reading.
    std::u16string TakeText();
    // Appends to the text, in place where no other value holds it; the value keeps no reading.
    void AppendText(std::u16string_view more);
    // Makes this value the number `integer`, held without its text until the text is read.
    void SetInteger(int64_t integer);
    // Makes this plain scalar the string `text`, written into its own text block when no other
    // value holds that block (a loop variable takes each element of a string array so).
    void SetString(std::u16string_view text);

    // For a number whose text takes the operators' 64-bit integer path: what that path reads from
    // the text, kept so that the next operator need not read the text. Kept by the numbers held
    // without text and by RememberIntegerReading, copied with the value; every change of the text
    // clears it. Only a "numeric" value has one.
    std::optional<int64_t> IntegerReading() const {
        return hasIntegerReading_ ? std::optional<int64_t>(integer_) : std::nullopt;
    }
    // For a number with a kept reading: the double the operators' double path reads from its text.
    std::optional<double> DoubleReading() const {
        return hasDoubleReading_ ? std::optional<double>(real_) : std::nullopt;
    }
    // Keeps the readings of the text when the value is a number.
    void RememberIntegerReading();
    // As RememberIntegerReading, with `integer` as the integer path's reading: the least whole
    // number's magnitude, 2 to the 63rd, is read as -2 to the 63rd, which subtracts alike in 64-bit
    // arithmetic that wraps around.
    void RememberIntegerReadingAs(int64_t integer);

    int64_t ToInt64() const;
    bool ToBool() const;

    // The elements, owned by this value; empty for every value but an array. An array of packed
    // texts makes its elements here, at the first call.
    const std::vector<std::unique_ptr<Value>>& Elements() const;
    // The texts of a string array whose elements are not made yet (shared with the array), or null.
    const std::shared_ptr<const PackedTexts>& PackedElements() const;
    // The element pointers, still owned by this value.
    std::vector<Value*> GetElements() const;
    // Appends `element`, which this value owns afterwards.
    void AppendElement(Value* element);

    // The property stored under the lower-case name, still owned by this value, or null.
    Value* GetProperty(const std::u16string& name) const;
    // Stores `newValue` as property `name` of `target`, which owns it afterwards.
    static void SetProperty(Value* newValue, Value* target, const std::u16string& name);
    size_t PropertyCount() const { return extras_ ? extras_->properties.size() : 0; }

    std::u16string GetObjectNamespace() const { return NameOrEmpty(&Composite::objectNamespace); }
    std::u16string GetObjectClassName() const { return NameOrEmpty(&Composite::objectClass); }

    // The live handle object, or null when there is none or it was released through any copy.
    HandleObject* GetHandle() const { return extras_ && extras_->handle ? extras_->handle->object : nullptr; }
    std::u16string GetHandleNamespace() const { return NameOrEmpty(&Composite::handleNamespace); }
    std::u16string GetHandleType() const { return NameOrEmpty(&Composite::handleType); }
    // The handle cell this value shares with its copies, or null.
    std::shared_ptr<HandleCell> GetHandleCell() const { return extras_ ? extras_->handle : nullptr; }
    void SetHandleCell(std::shared_ptr<HandleCell> cell) { Extras().handle = std::move(cell); }
    // Deletes the handle object, which empties the cell for every copy; clears this value's handle
    // namespace and type and the thread's last error. The type name stays as it was.
    void ReleaseHandle();

    // Whether the value is no more than its type, text or number and readings: no elements,
    // properties, handle, namespaces or classes. A copy of such a value may be written over one.
    bool IsPlainScalar() const { return !extras_ || ExtrasArePlain(); }
    // Makes this plain scalar a copy of another plain scalar, sharing its text.
    void CopyPlainScalar(const Value& source);

private:
    // For the factories, which know the kind of the type they give.
    Value(const std::u16string* type, ValueKind kind, std::u16string text);

    // A text and the number of values that hold it. Only a text held by one value may change.
    struct SharedText {
        explicit SharedText(std::u16string content) : text(std::move(content)) {}
        static void* operator new(std::size_t size) { return NodeMemory::Allocate(size); }
        static void operator delete(void* memory, std::size_t size) { NodeMemory::Free(memory, size); }
        std::atomic<uint32_t> holders{1};
        std::u16string text;
    };
    // What the text is made from.
    enum class Held : uint8_t {
        Text,    // text_, or empty when there is none
        Integer, // integer_, written as decimal digits
        Double,  // real_, written with six significant digits
        Bool,    // integer_: "true" when not 0, else "false"
    };

    // What only arrays, objects and handles carry, kept apart so that every other value stays
    // small. The names are interned ones; null stands for an empty name.
    struct Composite {
        std::shared_ptr<HandleCell> handle; // the object's cell; a cell of its own when made without one
        const std::u16string* objectNamespace = nullptr;
        const std::u16string* objectClass = nullptr;
        const std::u16string* handleNamespace = nullptr;
        const std::u16string* handleType = nullptr;
        std::vector<std::unique_ptr<Value>> elements;
        // A string array's texts while its elements are not made yet (see Elements).
        std::shared_ptr<const PackedTexts> packed;
        std::map<std::u16string, std::unique_ptr<Value>> properties; // keyed by lower-case name
    };
    Composite& Extras();
    // Whether the side block holds nothing but what a plain scalar may have.
    bool ExtrasArePlain() const;
    // The side block's name under `name`, empty when there is no block or no name.
    std::u16string NameOrEmpty(const std::u16string* Composite::*name) const {
        return extras_ && (*extras_).*name ? *((*extras_).*name) : std::u16string();
    }
    // The text of a value without a text block: a bool's, or the empty text.
    const std::u16string& HeldConstantText() const;
    // Writes the text of the held number into a text block of this value's own.
    void WritePendingText() const;
    // Holds `text` as this value's text, in its own block when it has one no other value holds.
    void ReplaceText(std::u16string text);
    // Lets go of the text block.
    void DropText() const;
    // Takes over what another plain value holds: its text (shared), number and readings.
    void CopyHeld(const Value& source);

    const std::u16string* type_;
    // The text; for a number held without text, a block of its own kept for the next text written.
    mutable SharedText* text_ = nullptr;
    std::unique_ptr<Composite> extras_;
    int64_t integer_ = 0; // the held integer, date or bool, or a double's integer reading
    double real_ = 0;     // the held double, or the double reading of an integer
    ValueKind kind_ = ValueKind::Other;
    Held held_ = Held::Text;
    bool hasIntegerReading_ = false;
    bool hasDoubleReading_ = false;
    // Whether the text is yet to be written from the held number.
    mutable bool textPending_ = false;
};

// The two operands of an arithmetic or comparison operator read as numbers: both on the 64-bit
// integer path (neither text holds a '.' or denotes a fraction), or both as doubles.
struct NumberOperands {
    bool integers = false;
    int64_t leftInteger = 0;
    int64_t rightInteger = 0;
    double left = 0;
    double right = 0;
};
NumberOperands ReadNumberOperands(const Value& left, const Value& right);

// The values a call hands a built-in function, in order.
using ArgumentValues = boost::container::small_vector<std::shared_ptr<Value>, 4>;

// The truth of a text: exactly "true", or a leading 32-bit integer that is not 0.
bool IsTrueText(const std::u16string& text);

// Shares a new value; its count block comes from the pools as the value does.
inline std::shared_ptr<Value> ShareValue(Value* value) {
    return std::shared_ptr<Value>(value, std::default_delete<Value>(), NodeMemory::Allocator<Value>());
}

} // namespace Larkwheel
