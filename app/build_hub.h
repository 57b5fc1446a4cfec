#pragma once
// The hub's share of the scene "Main": the hub and its feature components, the battle
// view, the load and load-error panels, the notice, the no-connection mark, the blocking
// screens and the writer template, with the references between them.
//
// Scene objects (paths from the root):
//   database: database (the hub load and the writers); copy: the writer template (copy);
//     writers are copies of it at the root, named "copy" too
//   nowifi: the no-connection mark; ban: the load panel (text "Loading..."); error: the
//     load-error panel
//   maintenance (child showm: notice label), update, bannedob, closer (button: quits):
//     the blocking screens
//   mainob (hidden until the load ends): the hub, with
//     ntoice / ntoice/shownotf: the notice panel and its text
//     herochoice, guide, menus, skillsdisc: see build_account.h
//     checko, time, inventory, heroinv (heroparent/cell0..cell49: smhero cells with children
//       pic, showlvl, showaeaken, choosenone, equipped, breakoob, breakhnadler), mainhero
//       (the hero screen, paths in heroes/build_mainhero.h), openheroes (its opener),
//       lineup, power, voidz, xhero (lineup and power: heroes/build_lineup.h)
//     transskills, awakenstuff: heroes/build_awaken.h
//     one object per feature component, named after its class: idlebattle, idlestuff,
//       journey, dungeon, mines, darkrift, hiring, update, signin, missions, milestone,
//       newuserchallenges, summon, trial, tower, training, xbattle, duels, ascentower,
//       oneheroarmy, worldboss, worldbattle, klair, chats, sarena, referral, guildboss,
//       guildwar, guildnhandler, war2, newevents, chestcap, rechmad, ads, zeventz,
//       Purchaser, vip, medalshop, sshop, funds, battlepass, raidshow
//     the inventory screen and the hero catalogue: gear/build_inventory.h
//     the chat window (chats, globalchat): social/build_chats.h; giftcodes:
//       social/build_giftcodes.h
//   The battle view is the start screen's battle object ("battle").
#include "platform/scene.h"

namespace gm {

class database;
class checko;
struct StartScene;

struct hubparts {
    Ref<database> hub;        // object "database"
    Ref<checko> watcher;      // object "mainob/checko"
};

// Takes from the start screen the records, the texts, the battle screen (the battle
// view and the idle battles' controller) and the start screen that the hub replaces.
hubparts buildHub(Scene& scene, const StartScene& start);

}  // namespace gm
