#pragma once
// The settings screen: music and sound-effect switches, binding a guest account to an
// e-mail and password, password change, account and server switch, the outside links.
#include <string>

#include "core/records.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class ygettconstant;

class settings : public Comp<settings> {
public:
    // Mixer attenuations in decibels.
    static constexpr float kMusicOn = -2, kSfxOn = 0, kOff = -80;

    Mixer* music = nullptr;
    Mixer* sfx = nullptr;
    ObjRef ob1, ob2, ob3, ob4;
    Ref<InputField> emaillogin, passlogin;
    Ref<InputField> emaillogin1, passlogin1;
    ObjRef binds;
    Ref<Label> uid;
    std::string shownid;   // the id the label shows: written again only when it changes
    ObjRef error;
    ObjRef preventoverlap;
    ObjRef banlogin;
    bool check = false;
    Ref<data> server;
    Ref<data1> local;
    Ref<ygettconstant> yget;
    // Outside links (settings data).
    std::string communityurl, tosurl, storeurl;
    std::string refused;   // the phone did not keep a new e-mail or password

    void start() override;
    void update(float dt) override;

    void go();
    void musicon();
    void musicoff();
    void sfxon();
    void sfxoff();
    void bind();
    void updtpass();
    void switchacc();
    void changeserver();
    void writer();
    void joindiscord();
    void tos();
    void rate();

private:
    std::string text(int n) const;
    bool covered() const { return shown(preventoverlap) || shown(banlogin); }
    void setmix(Mixer* m, const char* name, float db);
    // Puts the new sign-in details in the credential storage before the account changes:
    // false (storage as it was) when the phone refuses them; `undo` puts the old ones back.
    bool keep(const std::string* mail, const std::string* password);
    void undo();
    std::string oldmail_, oldpassword_;
};

}  // namespace gm
