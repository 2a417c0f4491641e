#pragma once

#include "interpreter/HandleObject.h"
#include "interpreter/NodeMemory.h"

#include <boost/container/small_vector.hpp>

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

// One script value. Every scalar is held as text and the type is a text too: every type test of
// the system compares type names (or the kinds that stand for the scalar ones). A number made from
// a 64-bit integer keeps only that integer until something reads its text, which is then written
// exactly as the number would have had it from the start: a loop whose arithmetic reads only the
// integers never writes a text. A copy is deep and shares only the handle cell; where a value is
// only read (a variable's value read by a line, a call's plain arguments, a loop variable's element)
// it is shared instead, and a shared value is never changed in place: a change goes to a copy.
// A value owns its elements and properties, never its handle object.
//
// The type name is a pointer to one shared copy: the TypeNames constants for the scalar kinds,
// the process's interned copy for every composite type, so that a value costs no string for it.
// Elements, properties, namespaces, classes and the handle live in a side block that only arrays,
// objects and handles (and values given a property) get, so that every scalar stays small.
//
// The text is written by a const read, so a value is not safe to read from two threads at once
// while its text is pending. Only the shared values kept for good (the booleans, "none", a
// constant's value) are ever read by more than one thread, and each of them is made from its text,
// never from an integer, so no read of theirs writes anything.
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
    static Value* CreateArray(const std::vector<Value*>& elements, const std::u16string& type);
    static Value* CreateObject(const std::u16string& objectNamespace, const std::u16string& objectClass);
    static Value* CreateHandle(const std::u16string& handleNamespace, const std::u16string& handleType,
                               HandleObject* object);
    static Value* Clone(const Value* source);

    // The type name: as the value was made, unless SetInteger or CopyPlainScalar changed it.
    const std::u16string& Type() const { return *type_; }
    ValueKind Kind() const { return kind_; }

    // The text; a number kept as its integer writes it on this first read.
    const std::u16string& Text() const {
        if (textPending_) {
            WritePendingText();
        }
        return text_;
    }
    std::u16string GetText() const { return Text(); }
    // Replaces the text; the value keeps no integer reading afterwards.
    void SetText(std::u16string text);
    // Hands the text over, leaving the value with an empty one and no integer reading.
    std::u16string TakeText();
    // Makes this value the number `integer`, kept as that integer until its text is read.
    void SetInteger(int64_t integer);

    // For a number whose text takes the operators' 64-bit integer path: what that path reads from
    // the text, kept so that the next operator need not read the text again. Set by the numbers
    // made from an integer and by RememberIntegerReading, copied with the value; every change of
    // the text clears it. Only a "numeric" value has one.
    std::optional<int64_t> IntegerReading() const {
        return hasReading_ ? std::optional<int64_t>(integer_) : std::nullopt;
    }
    // Sets the integer reading from the text when the value is a number on the integer path.
    void RememberIntegerReading();

    int64_t ToInt64() const;
    bool ToBool() const;

    // The elements, owned by this value; empty for every value but an array.
    const std::vector<std::unique_ptr<Value>>& Elements() const;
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

    // Whether the value is no more than its type, text and integer reading: no elements,
    // properties, handle, namespaces or classes. A copy of such a value may be written over one.
    bool IsPlainScalar() const;
    // Makes this plain scalar a copy of another plain scalar, keeping its storage.
    void CopyPlainScalar(const Value& source);

private:
    // For the factories, which know the kind of the type they give.
    Value(const std::u16string* type, ValueKind kind, std::u16string text);

    // What only arrays, objects and handles carry, kept apart so that every other value stays
    // small. The names are interned ones; null stands for an empty name.
    struct Composite {
        std::shared_ptr<HandleCell> handle; // the object's cell; a cell of its own when made without one
        const std::u16string* objectNamespace = nullptr;
        const std::u16string* objectClass = nullptr;
        const std::u16string* handleNamespace = nullptr;
        const std::u16string* handleType = nullptr;
        std::vector<std::unique_ptr<Value>> elements;
        std::map<std::u16string, std::unique_ptr<Value>> properties; // keyed by lower-case name
    };
    Composite& Extras();
    // The side block's name under `name`, empty when there is no block or no name.
    std::u16string NameOrEmpty(const std::u16string* Composite::*name) const {
        return extras_ && (*extras_).*name ? *((*extras_).*name) : std::u16string();
    }
    // Writes the text of the integer, as a number made from it would have it.
    void WritePendingText() const;
    // Takes over the text, reading and pending integer of another value.
    void CopyTextAndReading(const Value& source);

    const std::u16string* type_;
    // Written by the first read of a pending text; it keeps its storage from one integer to the next.
    mutable std::u16string text_;
    std::unique_ptr<Composite> extras_;
    int64_t integer_ = 0;
    ValueKind kind_ = ValueKind::Other;
    // Whether integer_ is the integer reading, and whether text_ is yet to be written from it.
    bool hasReading_ = false;
    mutable bool textPending_ = false;
};

// The values a call hands a built-in function, in order.
using ArgumentValues = boost::container::small_vector<std::shared_ptr<Value>, 4>;

// The truth of a text: exactly "true", or a leading 32-bit integer that is not 0.
bool IsTrueText(const std::u16string& text);

// Shares a new value; its count block comes from the pools as the value does.
inline std::shared_ptr<Value> ShareValue(Value* value) {
    return std::shared_ptr<Value>(value, std::default_delete<Value>(), NodeMemory::Allocator<Value>());
}

} // namespace Larkwheel
