/*
 * Applies the sound switches and changes the account the player signs in with. The switches are
 * kept in local->i(0) for music and local->i(1) for effects, and go brings buttons and mixers in
 * line with them. The account changes share keep and undo: keep remembers the stored e-mail and
 * password before it writes new ones, and undo writes the remembered pair back. bind changes the
 * e-mail first and goes on to updtpass from the answer. preventoverlap is shown while a request
 * runs, and covered then turns further account calls away, which also protects the remembered
 * pair.
 */
#include "core/settings.h"

#include "core/accounts.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"

namespace gm {

std::string settings::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void settings::setmix(Mixer* m, const char* name, float db) {
    if (m) m->setFloat(name, db);
}

void settings::start() {
    // With check set, the buttons and mixers are left as they are.
    if (!check) go();
}

void settings::update(float) {
    // Written when the id changes, so that the label keeps the player's language meanwhile.
    if (!uid || (uid->text().size() > 0 && server->stringo[0] == shownid)) return;
    shownid = server->stringo[0];
    uid->setText("User ID " + shownid);
}

void settings::go() {
    // The record stores "off", so zeros mean that both music and effects play.
    const bool sfxoff = local->i(1) != 0;
    show(ob4, sfxoff);
    show(ob3, !sfxoff);
    setmix(sfx, "sfx", sfxoff ? kOff : kSfxOn);
    const bool musicoff = local->i(0) != 0;
    show(ob1, !musicoff);
    show(ob2, musicoff);
    setmix(music, "music", musicoff ? kOff : kMusicOn);
}

void settings::musicon() {
    show(ob1);
    show(ob2, false);
    setmix(music, "music", kMusicOn);
    local->i(0) = 0;
    writer();
}

void settings::musicoff() {
    show(ob1, false);
    show(ob2);
    setmix(music, "music", kOff);
    local->i(0) = 1;
    writer();
}

void settings::sfxon() {
    show(ob3);
    show(ob4, false);
    setmix(sfx, "sfx", kSfxOn);
    local->i(1) = 0;
    writer();
}

void settings::sfxoff() {
    show(ob3, false);
    show(ob4);
    setmix(sfx, "sfx", kOff);
    local->i(1) = 1;
    writer();
}

bool settings::keep(const std::string* mail, const std::string* password) {
    CredentialStore& creds = engine().credentials();
    oldmail_ = data1::storedemail(creds);
    oldpassword_ = local->storedpassword(creds);
    // A null pointer leaves that detail out. The password is tried only after the e-mail was
    // stored, so a refused password needs undo to take the new e-mail back as well.
    if ((!mail || data1::storeemail(creds, *mail)) && (!password || local->storepassword(creds, *password))) return true;
    undo();
    showmessage(error, refused);
    return false;
}

void settings::undo() {
    CredentialStore& creds = engine().credentials();
    // An empty old value stands for no entry, so the key is removed instead of being stored empty.
    if (oldmail_.empty()) creds.remove(data1::kEmailKey);
    else data1::storeemail(creds, oldmail_);
    if (oldpassword_.empty()) creds.remove(data1::kPasswordKey);
    else local->storepassword(creds, oldpassword_);
}

void settings::bind() {
    if (covered()) return;
    if (server->into[0] != 1) {
        showmessage(error, text(1077));
        return;
    }
    const std::string mail = emaillogin ? emaillogin->text() : std::string();
    const std::string password = passlogin ? passlogin->text() : std::string();
    // Five characters are refused and six accepted, for the e-mail and the password alike.
    if (utf8Length(mail) <= 5 || utf8Length(password) <= 5) {
        showmessage(error, text(1075));
        return;
    }
    if (!engine().hasAuth()) return;
    // A trial run: when the phone cannot hold the new details, the player learns it before the
    // account has changed.
    if (!keep(&mail, &password)) return;
    undo();   // checked: each is stored once its change is made
    show(preventoverlap);
    // The account's current password is the one kept on the phone.
    const std::string current = local->storedpassword(engine().credentials());
    // mail is captured by value, because the input field may hold something else by the time the
    // answer comes.
    engine().auth().changeEmail(mail, current, safe([this, mail](const AuthResult& r) {
        if (!r.ok) {
            show(preventoverlap, false);
            showmessage(error, text(1076));
            accounts::countfailure(engine(), *local, banlogin);
            writer();
            return;
        }
        local->s(0) = mail;
        // Saved before the password is asked for: the account now signs in only with this
        // e-mail, whatever happens to the password change.
        writer();
        data1::storeemail(engine().credentials(), mail);
        // The panel must be down before updtpass, which starts with covered and would otherwise
        // return without changing the password.
        show(preventoverlap, false);   // the password change puts it up again
        updtpass();
    }));
}

void settings::updtpass() {
    if (covered()) return;
    const std::string password = passlogin ? passlogin->text() : std::string();
    if (!engine().hasAuth()) return;
    // The next start signs in with the stored password: a new one the phone does not keep
    // would lock the player out.
    if (!keep(nullptr, &password)) return;
    show(preventoverlap);
    // The account's current password: the one the phone kept until now.
    engine().auth().changePassword(oldpassword_, password, safe([this, password](const AuthResult& r) {
        show(preventoverlap, false);
        if (!r.ok) {
            // When bind led here, keep read the e-mail after the new one was stored, so this puts
            // back the old password and leaves the new e-mail in place.
            undo();
            showmessage(error, text(1081));
            return;
        }
        showmessage(error, text(1082));
        show(binds, false);
        writer();
        const std::string& id = server->stringo[0];
        // With an id of six characters or fewer, an empty one included, nothing is written to
        // "emailpass".
        if (id.size() > 6) childseg(engine().db().child("emailpass"), id).child("email").set(local->s(0));
    }));
}

void settings::switchacc() {
    if (covered()) return;
    const std::string mail = emaillogin1 ? emaillogin1->text() : std::string();
    const std::string password = passlogin1 ? passlogin1->text() : std::string();
    if (mail.empty() || password.empty()) {
        showmessage(error, text(1078));
        server->into[0] = 0;
        return;
    }
    if (!engine().hasAuth()) return;
    // Unlike in bind this is no trial: the details stay stored when the sign-in succeeds, and the
    // failure branch takes them back with undo.
    if (!keep(&mail, &password)) return;
    show(preventoverlap);
    engine().auth().signIn(mail, password, safe([this, mail, password](const AuthResult& r) {
        if (!r.ok) {
            undo();
            show(preventoverlap, false);
            showmessage(error, text(1079));
            accounts::countfailure(engine(), *local, banlogin);
            writer();
            server->into[0] = 0;
            return;
        }
        local->i(2) = 0;
        server->into[0] = 1;
        show(preventoverlap, false);
        local->s(0) = mail;
        server->stringo[0] = r.uid;
        // The record is written before reloadScene, so the e-mail and the cleared local->i(2) are
        // on the device by then.
        writer();
        showmessage(error, text(1080));
        engine().reloadScene();
    }));
}

void settings::changeserver() {
    // bind accepts only a 1 here, so the player counts as not signed in until a sign-in sets it
    // again.
    server->into[0] = 0;
    engine().reloadScene();
}

void settings::writer() { local->write(engine().device()); }

void settings::joindiscord() { engine().device().openUrl(communityurl); }
void settings::tos() { engine().device().openUrl(tosurl); }
void settings::rate() { engine().device().openUrl(storeurl); }

}  // namespace gm
