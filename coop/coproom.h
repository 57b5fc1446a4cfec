#pragma once
// The room protocol the world raid and the lair share. A room is the node
// "<root>/rooms/<host uid>": one member record per member (keyed by user id), the start
// flag `force` and the room chat `chat`; "<root>/state/<uid>" names the room a player is
// in. Every device listens to its room and decides for itself what to show and when to
// start; the battle itself is never exchanged.
//
// Shared writes are guarded: a join is a transaction that refuses a missing or full room,
// and every later write into a room is a transaction that refuses to run once the room or
// the writer's own record is gone, so that nothing recreates a dissolved room or a
// removed member. Writes that belong together (create, kick, dissolve) go as one update.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class chats;
class data;
class database;
class events;
class herochoice;
class heroinv;
class inventory;
class raidchat;
class raidshow;
class raidsmall;
class ygettconstant;

// What differs between the two room modes by value.
struct roomrules {
    const char* root;          // database root of the mode
    int capacity;              // members a room holds
    int cost;                  // energy books a battle costs without a free chance
    const char* countsuffix;   // after the member count in the list
    const char* created;       // system-feed lines
    const char* disbanded;
    const char* welcome;       // the room's first chat line
    double godelay;            // seconds from the battle start to the flag reset
    bool bypos;                // the listener orders members by `pos`
};

class coproom {
public:
    static constexpr int kListRows = 20;
    static constexpr double kWaitLimit = waitrequests::kGiveUp;   // seconds a request may keep the wait panel up

    coproom() = default;
    coproom(const coproom&) : coproom() {}     // a copy starts outside any room
    coproom& operator=(const coproom&) = delete;
    virtual ~coproom() = default;

    // --- state ---
    std::string joinedroom;               // the room the player is in; empty in none
    std::vector<std::string> storeuids;   // the user id on each member row
    bool sent = false;                    // a hero was picked in this room
    bool gotten = false;                  // the room list was loaded once

    // --- screen ---
    ObjRef screen;                        // the mode's co-op screen
    ObjRef listpanel, roompanel;
    ListRows<Ref<raidsmall>> listrows;    // up to 20 room rows
    ObjRef none;                          // no rooms found
    ObjRef kicked;                        // removed from the room, or the room closed
    ObjRef wait;                          // the wait panel
    ObjRef error;                         // the error panel: animation and a text label
    ObjRef ready, notready, startbutton, prepare;
    ListRows<ObjRef> chars;               // member rows
    ListRows<Ref<Label>> showplayernmaes;
    ListRows<ObjRef> readymarks, kicks;
    Ref<Label> showchances, showbenergy;
    ObjRef readyobz, readye;              // free-chance mark, energy-cost mark

    // --- other components ---
    Ref<data> server;                     // session record: stringo[0] the user id
    Ref<herochoice> heroc;
    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<database> hub;
    Ref<gm::chats> chats;
    Ref<raidchat> chat;
    Ref<raidshow> pick;
    Ref<ygettconstant> yget;
    Ref<events> ev;
    Ref<battlesys> bm;

    // --- operations ---
    void checker();
    void showrooms();
    void createroom();
    void joinroomas(const std::string& room);
    void sendherodata(int slot);
    void readyf();
    void notreadyf();
    void forceplay();
    void kick(int row);
    void leave();
    void HandleValueChanged(const DbResult& r, const Snapshot& room);
    void sub();
    virtual void go();

    // Whether a battle may start now; shows the refusal when not.
    bool canstart();
    // Takes one free chance, else the energy cost; saves what changed.
    void charge();
    // The free-chance label and marks.
    void showfree();
    bool inroom() const { return joinedroom.size() >= 5; }
    bool host() const { return !joinedroom.empty() && joinedroom == uid(); }
    std::string uid() const;
    // Member records of a room node: its children but `force` and `chat`.
    static int members(const Json& room);
    std::string text(int n) const;
    bool listening() const { return room_.active(); }

protected:
    virtual const roomrules& rules() const = 0;
    virtual Component& self() const = 0;
    virtual float& freechances() = 0;
    virtual const char* chancekey() const = 0;
    // The own record as create and join write it.
    virtual Json ownrecord() const;
    // What a pick of roster slot `slot` does to the own record (false with the refusal);
    // empty when the slot holds no hero. It runs inside a transaction, so it holds values
    // only, never the component.
    using pickfn = std::function<bool(Json& own, std::string& refusal)>;
    virtual pickfn picker(int slot) const = 0;
    // The listener's view of the mode: rows cleared, a member row filled, a row emptied.
    virtual void clearrows() = 0;
    virtual void fillrow(size_t row, const Snapshot& member, bool own) = 0;
    virtual void emptyrow(size_t row) = 0;
    // Every hero shown on the rows goes; every `indexes` entry becomes -1.
    virtual void resetheroes() = 0;
    virtual void hostcontrols(bool /*host*/) {}
    // The flag reset of "go" on the room as read (values only, as for picker).
    virtual std::function<bool(Json& room)> goresets() const = 0;
    virtual void battle() = 0;

    // A transaction on the own room that runs `change` only while the room and the own
    // record exist; `done` gets whether it wrote.
    void roomwrite(std::function<bool(Json& room)> change, std::function<void(bool)> done = {});
    void message(const std::string& text);
    // The wait panel for a request; returns the request's number. An answer of an older
    // number (lowered by the time limit) is dropped.
    int raisewait();
    bool lowerwait(int request);
    // Leaves the room view after the listener lost the player, or after leaving.
    void outofroom();
    void scheduled();   // cancels a scheduled battle and lowers the preparing panel
    void sendlisten(const std::string& room);
    DbRef root() const;
    void saveint(const char* key, double value);

private:
    void entered(const std::string& room);
    DbListener room_;       // the room listener; ends with the component
    waitrequests waits_;
    bool setup_ = false;
    void setup();
};

}  // namespace gm
