// What the table modules of the database share, written once: a put
// check's refusal (the error code, and the number it names handed to the
// caller's slot when the caller gave one) and the registration of a table
// whose records are read and stored through typed functions. A module
// registered through DbRegisterTable reads and stores exactly through the
// functions it names; entries it does not name stay empty.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "db/db.h"
#include "db/err.h"

// A put check's refusal: `fail(code, value)` answers code and hands value to
// the caller's number, or to nowhere when the caller passed none.
class PutRefusal {
  public:
    explicit PutRefusal(int32_t* number) : m_slot(number ? number : &m_none) {}
    PutRefusal(const PutRefusal&) = delete;
    PutRefusal& operator=(const PutRefusal&) = delete;
    ErrCode operator()(ErrCode code, int32_t value) const {
        *m_slot = value;
        return code;
    }
    // Where the number goes, for rules of the check that fill it themselves.
    int32_t* Slot() const { return m_slot; }

  private:
    int32_t m_none = 0;
    int32_t* m_slot;
};

namespace tablemodule {
// The record type a get function fills, and whether it takes an index (a
// table of one record has none).
template <typename> struct Access;
template <typename R, typename Rec> struct Access<R (*)(int32_t, Rec*)> {
    using Type = Rec;
    static constexpr bool kIndexed = true;
};
template <typename R, typename Rec> struct Access<R (*)(Rec*)> {
    using Type = Rec;
    static constexpr bool kIndexed = false;
};
} // namespace tablemodule

// Registers the module of a table whose records the generic access reads
// through Get([index,] out) and stores through Put([index,] record) (a table
// of one record ignores the index), and, when Ref is given, reads in place
// through Ref(index); ops holds the module's other entries.
template <auto Get, auto Put, auto Ref = nullptr>
void DbRegisterTable(int32_t type, DbModuleOps ops) {
    using Access = tablemodule::Access<decltype(Get)>;
    using Rec = typename Access::Type;
    if constexpr (Access::kIndexed) {
        ops.get = [](int32_t n, void* out) { Get(n, static_cast<Rec*>(out)); };
        ops.put = [](int32_t n, const void* record) { Put(n, static_cast<const Rec*>(record)); };
    } else {
        ops.get = [](int32_t, void* out) { Get(static_cast<Rec*>(out)); };
        ops.put = [](int32_t, const void* record) { Put(static_cast<const Rec*>(record)); };
    }
    if constexpr (!std::is_same_v<decltype(Ref), std::nullptr_t>)
        ops.ref = [](int32_t n) -> const void* { return Ref(n); };
    DbRegisterModule(type, ops);
}
