/*
 * Ties stored keys to fields of the game's components, so that a load can fill them by walking a
 * list instead of having code for each key. A row joins a key, the rule for its value and a
 * function that finds the field in a given database object. There are two fixed lists, and callers
 * get them as read-only spans. Nothing is read, converted or stored here: a row's function only
 * hands back a reference to the field, found at the moment of the call, and that reference names
 * no field while the component is not set.
 */
#include "app/playerrecord_table.h"

#include <string>
#include <variant>

#include "coop/klair.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/time.h"
#include "events/ads.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/rechmad.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "guilds/guildboss.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildwar.h"
#include "heroes/lineup.h"
#include "heroes/xhero.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"
#include "platform/db.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "progression/signin.h"
#include "progression/summon.h"
#include "progression/update.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "shops/funds.h"
#include "shops/medalshop.h"
#include "shops/sshop.h"
#include "shops/vip.h"
#include "social/chats.h"
#include "social/referral.h"

namespace gm {

namespace {

// The field `F` of the component that `database` holds in its member `C`.
template <auto C, auto F>
fieldref at(database& d) {
    // Both template arguments are pointers to members fixed at compile time, so each pair makes
    // its own plain function and a row needs to store only that function's address. In the `jtime`
    // row, `d.*C` is `d.journey` and the result is the address of `jtime` in that component. The
    // member must be one that can be tested with `!` and dereferenced. It is read anew at each
    // call, so the table can exist before the components do, and a component set later is found
    // without touching the table.
    auto& ref = d.*C;
    // Must stay ahead of the dereference below, since a database can be asked while this component
    // is not set. The answer is then a default fieldref, so a caller has to look at the result
    // before writing through it. That is a different case from a row whose function is null, as in
    // the `msg` row: there no field exists for the key at all, and the function pointer itself has
    // to be tested before it is called.
    if (!ref) return {};
    // The field's address converts to fieldref on return, so a row naming a field of a type that
    // fieldref does not accept fails to compile. The row's load rule is not compared with that
    // type here, so the two have to be matched by hand when a row is added or a field changes its
    // type. The pointer leads into the component itself: it is good only while that component
    // lives, and should be used at once rather than kept.
    return &((*ref).*F);
}

// A key is the stored name and need not be the field's: `raid` fills `worldbattle::chances`, `vv`
// fills `Purchaser::checker` and `signin` fills `signin::index`. Renaming a field therefore
// changes only the third column, while changing a key, even an odd spelling such as
// `joruneystarted`, makes the load look for another entry. Some field names recur, such as
// `claimedz` in signin and update or `currentseason` in missions and time, so check the component
// as well. `void/voidzowned` is the one key with a slash, and `msg` the one row without a field.
constexpr recordkey kPlayerRecord[] = {
    {"riftchances", loadrule::integer, &at<&database::darkrift, &darkrift::riftchances>},
    {"klairchance", loadrule::floatint, &at<&database::klair, &klair::klairchance>},
    {"contentcode", loadrule::text, &at<&database::Purchaser, &Purchaser::contentcode>},
    {"asctower", loadrule::integer, &at<&database::ascentower, &ascentower::asctower>},
    {"xbattlest", loadrule::integer, &at<&database::xbattle, &xbattle::xbattlest>},
    {"xbar", loadrule::integer, &at<&database::xhero, &xhero::xbar>},
    {"adsch", loadrule::integer, &at<&database::ads, &ads::adsch>},
    {"madnessrech", loadrule::integer, &at<&database::rechmad, &rechmad::madnessrech>},
    {"choosenone", loadrule::integer, &at<&database::hiring, &hiring::choosenone>},
    {"mileindex", loadrule::integer, &at<&database::milestone, &milestone::mileindex>},
    {"milescl", loadrule::integer, &at<&database::milestone, &milestone::milescl>},
    {"hiringchance", loadrule::integer, &at<&database::hiring, &hiring::hiringchance>},
    {"roulads", loadrule::integer, &at<&database::newevents, &newevents::roulads>},
    {"superclaimedz", loadrule::integer, &at<&database::newevents, &newevents::superclaimedz>},
    {"supersignin", loadrule::integer, &at<&database::newevents, &newevents::supersignin>},
    {"keys", loadrule::integer, &at<&database::newevents, &newevents::keys>},
    {"madmissionindex", loadrule::integer, &at<&database::chestcap, &chestcap::madmissionindex>},
    {"superpacks", loadrule::integer, &at<&database::newevents, &newevents::superpacks>},
    {"collect", loadrule::integer, &at<&database::newevents, &newevents::collect>},
    {"chests", loadrule::integer, &at<&database::chestcap, &chestcap::chests>},
    {"madmissiontiers", loadrule::integer, &at<&database::chestcap, &chestcap::madmissiontiers>},
    {"duelsstage", loadrule::integer, &at<&database::duels, &duels::duelsstage>},
    {"trainindex", loadrule::integer, &at<&database::training, &training::trainindex>},
    {"owncode", loadrule::text, &at<&database::referral, &referral::owncode>},
    {"codesubbedto", loadrule::text, &at<&database::referral, &referral::codesubbedto>},
    {"msg", loadrule::notice, nullptr},
    {"codeindex", loadrule::integer, &at<&database::referral, &referral::codeindex>},
    {"refrews", loadrule::integer, &at<&database::referral, &referral::refrews>},
    {"vv", loadrule::integer, &at<&database::Purchaser, &Purchaser::checker>},
    {"freepack", loadrule::integer, &at<&database::Purchaser, &Purchaser::freepack>},
    {"updtpackint", loadrule::integer, &at<&database::Purchaser, &Purchaser::updtpackint>},
    {"vip", loadrule::integer, &at<&database::Purchaser, &Purchaser::vip>},
    {"vippacks", loadrule::integer, &at<&database::vip, &vip::vippacks>},
    {"awakenbooks", loadrule::integer, &at<&database::inventory, &inventory::awakenbooks>},
    {"gold", loadrule::integer, &at<&database::inventory, &inventory::gold>},
    {"lava", loadrule::integer, &at<&database::inventory, &inventory::lava>},
    {"switchbook", loadrule::integer, &at<&database::inventory, &inventory::switchbook>},
    {"darkingot", loadrule::integer, &at<&database::inventory, &inventory::darkingot>},
    {"ancrunes", loadrule::integer, &at<&database::inventory, &inventory::ancrunes>},
    {"diamonds", loadrule::integer, &at<&database::inventory, &inventory::diamonds>},
    {"benergy", loadrule::integer, &at<&database::inventory, &inventory::benergy>},
    {"bdiamonds", loadrule::integer, &at<&database::inventory, &inventory::bdiamonds>},
    {"upform", loadrule::integer, &at<&database::inventory, &inventory::upform>},
    {"upstar", loadrule::integer, &at<&database::inventory, &inventory::upstar>},
    {"bookattk", loadrule::integer, &at<&database::inventory, &inventory::bookattk>},
    {"bookhp", loadrule::integer, &at<&database::inventory, &inventory::bookhp>},
    {"bookdef", loadrule::integer, &at<&database::inventory, &inventory::bookdef>},
    {"bookspd", loadrule::integer, &at<&database::inventory, &inventory::bookspd>},
    {"opgold", loadrule::integer, &at<&database::inventory, &inventory::opgold>},
    {"oneman", loadrule::integer, &at<&database::oneheroarmy, &oneheroarmy::oneman>},
    {"ores", loadrule::integer, &at<&database::inventory, &inventory::ores>},
    {"idlez1", loadrule::integer, &at<&database::inventory, &inventory::idlez1>},
    {"idlez2", loadrule::integer, &at<&database::inventory, &inventory::idlez2>},
    {"idlez3", loadrule::integer, &at<&database::inventory, &inventory::idlez3>},
    {"quartz", loadrule::integer, &at<&database::inventory, &inventory::quartz>},
    {"book1", loadrule::integer, &at<&database::inventory, &inventory::book1>},
    {"book2", loadrule::integer, &at<&database::inventory, &inventory::book2>},
    {"book3", loadrule::integer, &at<&database::inventory, &inventory::book3>},
    {"book4", loadrule::integer, &at<&database::inventory, &inventory::book4>},
    {"ticketa", loadrule::integer, &at<&database::inventory, &inventory::ticketa>},
    {"tickets", loadrule::integer, &at<&database::inventory, &inventory::tickets>},
    {"guildstone", loadrule::integer, &at<&database::inventory, &inventory::guildstone>},
    {"ticketss", loadrule::integer, &at<&database::inventory, &inventory::ticketss>},
    {"ticketsss", loadrule::integer, &at<&database::inventory, &inventory::ticketsss>},
    {"ticketu", loadrule::integer, &at<&database::inventory, &inventory::ticketu>},
    {"magma", loadrule::integer, &at<&database::inventory, &inventory::magma>},
    {"medals", loadrule::integer, &at<&database::inventory, &inventory::medals>},
    {"raid", loadrule::floatint, &at<&database::worldbattle, &worldbattle::chances>},
    {"jtime", loadrule::integer, &at<&database::journey, &journey::jtime>},
    {"jtimeleft", loadrule::integer, &at<&database::journey, &journey::jtimeleft>},
    {"joruneystarted", loadrule::integer, &at<&database::journey, &journey::joruneystarted>},
    {"freejchance", loadrule::integer, &at<&database::journey, &journey::freejchance>},
    {"daysmax", loadrule::integer, &at<&database::journey, &journey::daysmax>},
    {"boughtlvl", loadrule::integer, &at<&database::funds, &funds::boughtlvl>},
    {"boughtpower", loadrule::integer, &at<&database::funds, &funds::boughtpower>},
    {"boughtst", loadrule::integer, &at<&database::funds, &funds::boughtst>},
    {"tierlvl", loadrule::integer, &at<&database::funds, &funds::tierlvl>},
    {"tier2lvl", loadrule::integer, &at<&database::funds, &funds::tier2lvl>},
    {"tierpower", loadrule::integer, &at<&database::funds, &funds::tierpower>},
    {"tier2power", loadrule::integer, &at<&database::funds, &funds::tier2power>},
    {"tierst", loadrule::integer, &at<&database::funds, &funds::tierst>},
    {"tier2st", loadrule::integer, &at<&database::funds, &funds::tier2st>},
    {"gbosschance", loadrule::integer, &at<&database::guildboss, &guildboss::gbosschance>},
    {"warchance", loadrule::integer, &at<&database::guildwar, &guildwar::warchance>},
    {"guilddaily", loadrule::integer, &at<&database::guildnhandler, &guildnhandler::guilddaily>},
    {"guildmonthly", loadrule::integer, &at<&database::guildnhandler, &guildnhandler::guildmonthly>},
    {"guildyearly", loadrule::integer, &at<&database::guildnhandler, &guildnhandler::guildyearly>},
    {"signinclaimed", loadrule::integer, &at<&database::signin, &signin::claimedz>},
    {"claimedzvip", loadrule::integer, &at<&database::signin, &signin::claimedzvip>},
    {"signin", loadrule::integer, &at<&database::signin, &signin::index>},
    {"exp", loadrule::floatexp, &at<&database::heroc, &herochoice::exp>},
    {"ban", loadrule::integer, &at<&database::heroc, &herochoice::banned>},
    {"partnerch", loadrule::integer, &at<&database::heroc, &herochoice::partnerch>},
    {"fulltime", loadrule::integer, &at<&database::time, &time::fulltime>},
    {"freechance", loadrule::integer, &at<&database::heroc, &herochoice::freechance>},
    {"datavalues", loadrule::text, &at<&database::trial, &trial::datavalues>},
    {"tutorailstate", loadrule::integer, &at<&database::heroc, &herochoice::tutorailstate>},
    {"currentmusic", loadrule::integer, &at<&database::heroc, &herochoice::currentmusic>},
    {"missionsseason", loadrule::integer, &at<&database::missions, &missions::currentseason>},
    {"mission", loadrule::integer, &at<&database::missions, &missions::states>},
    {"weekly", loadrule::integer, &at<&database::missions, &missions::weekly>},
    {"saveds", loadrule::integer, &at<&database::summon, &summon::saveds>},
    {"totalsum", loadrule::integer, &at<&database::summon, &summon::totalsum>},
    {"bptokens", loadrule::integer, &at<&database::battlepass, &battlepass::bptokens>},
    {"subbed", loadrule::integer, &at<&database::chats, &chats::subbed>},
    {"bptier", loadrule::integer, &at<&database::battlepass, &battlepass::tier>},
    {"bptier2", loadrule::integer, &at<&database::battlepass, &battlepass::tier2>},
    {"boughtbp", loadrule::integer, &at<&database::battlepass, &battlepass::boughtbp>},
    {"sync", loadrule::integer, &at<&database::lineup, &lineup::sync>},
    {"pack", loadrule::floatint, &at<&database::Purchaser, &Purchaser::pack>},
    {"pack2", loadrule::floatint, &at<&database::Purchaser, &Purchaser::pack2>},
    {"cshops", loadrule::integer, &at<&database::sshop, &sshop::cshops>},
    {"mshops", loadrule::integer, &at<&database::medalshop, &medalshop::mshops>},
    {"music", loadrule::integer, &at<&database::heroc, &herochoice::music>},
    {"rechargevalue", loadrule::floatint, &at<&database::Purchaser, &Purchaser::rechargevalue>},
    {"firsts", loadrule::integer, &at<&database::Purchaser, &Purchaser::firsts>},
    {"dayenergy", loadrule::floatint, &at<&database::idlestuff, &idlestuff::dayenergy>},
    {"hourenergy", loadrule::floatint, &at<&database::idlestuff, &idlestuff::hourenergy>},
    {"minuteenergy", loadrule::floatint, &at<&database::idlestuff, &idlestuff::minuteenergy>},
    {"yearenergy", loadrule::floatint, &at<&database::idlestuff, &idlestuff::yearenergy>},
    {"monthenergy", loadrule::floatint, &at<&database::idlestuff, &idlestuff::monthenergy>},
    {"stage", loadrule::integer, &at<&database::idlebattle, &idlebattle::stage>},
    {"idles", loadrule::integer, &at<&database::idlestuff, &idlestuff::idles>},
    {"jrews", loadrule::integer, &at<&database::journey, &journey::jrews>},
    {"frames", loadrule::integer, &at<&database::heroc, &herochoice::frames>},
    {"titles", loadrule::integer, &at<&database::heroc, &herochoice::titles>},
    {"profs", loadrule::integer, &at<&database::heroc, &herochoice::profs>},
    {"void/voidzowned", loadrule::integer, &at<&database::voidz, &voidz::voidzowned>},
    {"arenaseason", loadrule::integer, &at<&database::time, &time::currentseason>},
    {"dungchances", loadrule::integer, &at<&database::dungeon, &dungeon::dungchances>},
    {"tower", loadrule::integer, &at<&database::tower, &tower::stage>},
    {"attackchance", loadrule::integer, &at<&database::worldboss, &worldboss::attackchance>},
    {"updatecl", loadrule::integer, &at<&database::update, &update::claimedz>},
    {"updatesign", loadrule::integer, &at<&database::update, &update::index>},
    {"condition", loadrule::floatint, &at<&database::newuserchallenges, &newuserchallenges::condition>},
    {"currentvalue", loadrule::floatint, &at<&database::newuserchallenges, &newuserchallenges::currentvalue>},
    {"timeoha", loadrule::integer, &at<&database::oneheroarmy, &oneheroarmy::timeoha>},
    {"minechances", loadrule::integer, &at<&database::mines, &mines::minechances>},
};

// These rows draw on two components only: five on `heroc` and two on `lineup`, so with one of them
// not set the rows of the other still find their fields. Some keys have near twins in the table
// above that lead elsewhere: `frame` fills `framespic` and `title` fills `title`, while `frames`
// and `titles` there fill the fields of those names. `pic` and `name` also differ from their
// fields, `profilepic` and `playername`. `name` is the only text here, and `level` alone uses the
// floatint rule.
constexpr recordkey kPublicProfile[] = {
    {"level", loadrule::floatint, &at<&database::heroc, &herochoice::level>},
    {"name", loadrule::text, &at<&database::heroc, &herochoice::playername>},
    {"pic", loadrule::integer, &at<&database::heroc, &herochoice::profilepic>},
    {"frame", loadrule::integer, &at<&database::heroc, &herochoice::framespic>},
    {"title", loadrule::integer, &at<&database::heroc, &herochoice::title>},
    {"lineupindex", loadrule::integer, &at<&database::lineup, &lineup::lineupindex>},
    {"lineupdefense", loadrule::integer, &at<&database::lineup, &lineup::lineupdefense>},
};

// A whole number within the 32-bit range, from the stored value's text.

}  // namespace

// The span views the array without copying it and takes its length from the array's type, so a new
// row is included with no count to update. The array has static storage, so a caller may keep the
// span for the whole run, and its elements are const. Walking it gives the rows as written, from
// `riftchances` to `minechances`, so the place where a row is inserted is also its place in the
// load.
std::span<const recordkey> playerrecord() { return kPlayerRecord; }
// Kept apart from the player record because its keys are relative to another stored path. A row
// does not say which table it came from, so the caller has to pair each span with its own path. No
// key stands in both tables, so using the wrong span would look for names that the tables place
// elsewhere. The lifetime is that of the other span: the array lasts as long as the program.
std::span<const recordkey> publicprofile() { return kPublicProfile; }

}  // namespace gm
