#pragma once
// The amounts paid back for a hero's progression, by wallet counter.
namespace gm {

struct herorefund {
    int gold = 0;
    int upstar = 0;       // upstar books
    int upform = 0;       // transcend books
    int magma = 0;
    int awakenbooks = 0;  // negative for kinds below cost tier 2; callers pay only amounts above 0
    int ores = 0;
    int bookhp = 0, bookattk = 0, bookdef = 0, bookspd = 0;

    bool operator==(const herorefund&) const = default;
};

}  // namespace gm
