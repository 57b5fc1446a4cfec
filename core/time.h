#pragma once
// The daily and monthly cycle, run once per hub load: a new UTC day refills the daily
// chances and clears the daily flags; a new month first closes the monthly seasons.
#include <string>

#include "platform/scene.h"

namespace gm {

class database;
class signin;
class missions;
class dungeon;
class worldboss;
class update;
class worldbattle;
class journey;
class mines;
class Purchaser;
class sarena;
class guildboss;
class guildwar;
class war2;
class oneheroarmy;
class newevents;
class hiring;
class ads;
class darkrift;
class ascentower;
class battlepass;
class klair;
class ygettconstant;

class time : public Comp<time> {
public:
    int fulltime = 0;         // player key "fulltime": day code of the last daily reset
    int currentseason = 0;    // player key "arenaseason": month code of the last monthly reset

    Ref<gm::signin> signin;
    Ref<gm::missions> missions;
    Ref<gm::dungeon> dungeon;
    Ref<gm::worldboss> worldboss;
    Ref<gm::update> update;
    Ref<gm::worldbattle> worldbattle;
    Ref<gm::journey> journey;
    Ref<gm::mines> mines;
    Ref<gm::Purchaser> Purchaser;
    Ref<gm::sarena> sarena;
    Ref<gm::guildboss> guildboss;
    Ref<gm::guildwar> guildwar;
    Ref<gm::war2> war2;
    Ref<gm::oneheroarmy> oneheroarmy;
    Ref<gm::newevents> newevents;
    Ref<gm::hiring> hiring;
    Ref<gm::ads> ads;
    Ref<gm::darkrift> darkrift;
    Ref<gm::ascentower> ascentower;
    Ref<gm::battlepass> battlepass;
    Ref<gm::klair> klair;
    Ref<database> data;
    Ref<ygettconstant> yget;

    // The reset; the hub load calls it once, after the record and before the profile.
    void go();

    // A guild member's last-online text from their last-seen UTC time (all 0 for none).
    std::string onlinecalc(int year, int month, int day, int hour, int minute) const;

    // Day code YYMMDD and month code YYYYMM of a UTC date.
    static int daycode(int year, int month, int day) { return (year - 2000) * 10000 + month * 100 + day; }
    static int monthcode(int year, int month) { return year * 100 + month; }

    // Daily allowances by VIP points.
    static int dungeonchances(int vip);
    static int journeychances(int vip);
    static int minechances(int vip);
};

}  // namespace gm
