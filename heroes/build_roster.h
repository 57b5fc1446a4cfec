#pragma once
// The roster grid: heroparent/cell0..cell49 under the roster's object, each an smhero cell
// with children pic, showlvl, showaeaken, choosenone, equipped, breakoob, breakhnadler.
// A cell's children are made when it is first shown or looked into.
namespace gm {

class heroinv;
class lineup;
class mainhero;

void buildRosterGrid(heroinv& roster, mainhero& main, lineup& lu);

}  // namespace gm
