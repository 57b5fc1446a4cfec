#pragma once
// The player's profile on the hub: tutorial state, account level and experience, name,
// picture, frame, title, music and the unlock flags; decides the hub's first screen.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class herochoice : public Comp<herochoice> {
public:
    int tutorailstate = 0;    // 0 character choice, 1 terms, 2 tutorial, 3 normal play
    int banned = 0;           // player key "ban": above 0 shows the banned screen
    ObjRef bannedob;          // the banned screen

    float level = 0;          // whole number 1..300 (public profile "level")
    float exp = 0;            // account experience; may hold a fraction
    std::string playername;   // public profile "name"
    int profilepic = 0;       // public profile "pic"
    int framespic = 0;        // public profile "frame"
    int title = -1;           // public profile "title"; -1 none
    int partnerch = 0;
    int freechance = 0;       // 0 while the free rename is left
    int currentmusic = 0;
    std::vector<int> music = {1, 0, 0};                   // track 0 always counts as unlocked
    std::vector<int> frames = std::vector<int>(10, 0);
    std::vector<int> titles = std::vector<int>(12, 0);
    std::vector<int> profs = std::vector<int>(10, 0);

    // Hero pictures by kind: form 0 `pics2`, form 1 `pics`, form 2 and above `pics3`.
    std::vector<std::string> pics, pics2, pics3;

    // First screen of each tutorial state (scene objects).
    ObjRef idles;             // the idle screen
    ObjRef maintuts;          // tutorial frame
    ObjRef charchoice;        // character choice panel
    ObjRef tos;               // terms panel
    ObjRef tut;               // tutorial panel

    // Shows starting hero q on the character choice; built with that panel.
    void choosechar(int /*q*/) {}

    // The hub's first screen, when the hub becomes active after the load.
    void start() override;
};

}  // namespace gm
