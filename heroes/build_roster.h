#pragma once
// The roster grid: heroparent/cell0..cell49 under the roster's object, each an smhero cell
// with children pic, showlvl, showaeaken, choosenone, equipped, breakoob, breakhnadler.
// The cells are made when the grid is first shown or looked into, and a cell's children
// when the cell is.
namespace gm {

class heroinv;
class lineup;
class mainhero;

void buildRosterGrid(heroinv& roster, mainhero& main, lineup& lu);

}  // namespace gm
