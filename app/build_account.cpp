#include "app/build_account.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/build_customise.h"
#include "battle/battlesys.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/checko.h"
#include "core/database.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/menus.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "heroes/heroslots.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "profile.json";

// What the character choice shows of hero kind `kind`: the hero screen's skill icons, the
// catalogue's skill texts and the battle template's name and stats.
herochoice::herocard herocardof(const Ref<mainhero>& main, const Ref<skillsdisc>& catalogue,
                                const Ref<battlesys>& bm, int kind) {
    herochoice::herocard card;
    if (main) {
        const std::vector<std::string>* sets[3] = {&main->skills1, &main->skills2, &main->skills3};
        for (size_t s = 0; s < 3; ++s)
            if (kind >= 0 && kind < static_cast<int>(sets[s]->size())) card.icons[s] = (*sets[s])[static_cast<size_t>(kind)];
    }
    if (catalogue) card.skills = {catalogue->skill1(kind), catalogue->skill2(kind), catalogue->skill3(kind)};
    if (const hero* t = bm ? bm->gettemplate(kind) : nullptr)
        card.known = herochoice::herocard::stats{t->heroname, t->maxhealth, t->dmg, t->defence, t->speed};
    return card;
}


// A control with its caption.
Object& button(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    if (!caption.empty()) b.addChild("text").add<Label>(caption);
    return b;
}

// A close control that hides `panel`.
void closer(Object& panel, const std::string& caption) {
    ObjRef p(panel);
    button(panel, "close", caption, [p] { show(p, false); });
}

// What profile.json and the heroes' models give the profile, read and checked once for each
// version of the files.
struct profilefile {
    std::vector<std::string> musicnames, clips, framepics, titles;
    std::vector<float> vols;
    std::unordered_map<std::string, std::string> texts;   // the panel texts that are texts
    int namelimit = 0;
    int firstlockedpic = 15;
};
struct heropics {
    std::vector<std::string> pics, pics2, pics3;   // by kind: form 1, form 0, form 2 and above
};

std::shared_ptr<const profilefile> readprofilefile(const nlohmann::json& doc, size_t frameflags, size_t piclocks) {
    return madeOnce<profilefile>(doc, [&] {
        auto f = std::make_shared<profilefile>();
        const DataReader cfg(kFile, doc);
        DataReader tracks = cfg.at("tracks");
        if (tracks.size() == 0) tracks.fail("needs at least one track");
        for (size_t i = 0; i < tracks.size(); ++i) {
            DataReader t = tracks.at(i);
            f->musicnames.push_back(t.at("name").text());
            f->clips.push_back(t.at("clip").text());
            const float v = t.at("volume").number();
            if (v < 0 || v > 1) t.at("volume").fail("must be 0..1");
            f->vols.push_back(v);
        }
        DataReader frames = cfg.at("frames");
        if (frames.size() < 3 + frameflags) frames.fail("needs the 3 free frames and one per frame flag");
        for (size_t i = 0; i < frames.size(); ++i) f->framepics.push_back(frames.at(i).text());
        DataReader titles = cfg.at("titles");
        if (titles.size() != herochoice::kTitles) titles.fail("needs one name per title (12)");
        for (size_t i = 0; i < titles.size(); ++i) f->titles.push_back(titles.at(i).text());
        for (const auto& [key, value] : cfg.at("texts").raw().items())
            if (value.is_string()) f->texts.emplace(key, value.get<std::string>());
        f->namelimit = cfg.at("namelimit").integer();
        if (f->namelimit < 0) cfg.at("namelimit").fail("must be 0 or more");
        f->firstlockedpic = cfg.at("firstlockedpic").integer();
        if (f->firstlockedpic < 0 || f->firstlockedpic + static_cast<int>(piclocks) > herochoice::kPictures)
            cfg.at("firstlockedpic").fail("the picture locks must fall on pictures 0..24");
        return std::shared_ptr<const profilefile>(std::move(f));
    });
}

// The hero pictures by kind are the heroes' display models: form 0, 1, 2 and above.
std::shared_ptr<const heropics> readheropics(const nlohmann::json& doc) {
    return madeOnce<heropics>(doc, [&] {
        auto p = std::make_shared<heropics>();
        const DataReader heroes = DataReader("heroes.json", doc).at("heroes");
        for (size_t k = 0; k < heroes.size(); ++k) {
            DataReader models = heroes.at(k).at("models");
            p->pics2.push_back(models.at(0).text());
            p->pics.push_back(models.at(1).text());
            p->pics3.push_back(models.at(2).text());
        }
        return std::shared_ptr<const heropics>(std::move(p));
    });
}

struct profiledata {
    DataReader texts;
    std::shared_ptr<const profilefile> file;
    int namelimit = 0;
    int firstlockedpic = 15;
    // A text the file holds as one is taken as read; any other asks the file, which says
    // what is wrong with it.
    std::string text(const std::string& key) const {
        if (auto it = file->texts.find(key); it != file->texts.end()) return it->second;
        return texts.at(key).text();
    }
};

// Tracks, frames and titles into the component; the panel texts back.
profiledata readprofile(herochoice& heroc, DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    const std::shared_ptr<const profilefile> f = readprofilefile(doc, heroc.frames.size(), heroc.profs.size());
    heroc.musicnames.insert(heroc.musicnames.end(), f->musicnames.begin(), f->musicnames.end());
    heroc.clips.insert(heroc.clips.end(), f->clips.begin(), f->clips.end());
    heroc.vols.insert(heroc.vols.end(), f->vols.begin(), f->vols.end());
    // One unlock flag per track; track 0 is always open.
    heroc.music.assign(f->clips.size(), 0);
    heroc.music[0] = 1;
    heroc.framepics.insert(heroc.framepics.end(), f->framepics.begin(), f->framepics.end());
    const std::shared_ptr<const heropics> hp = readheropics(files.load("heroes.json"));
    heroc.pics2.insert(heroc.pics2.end(), hp->pics2.begin(), hp->pics2.end());
    heroc.pics.insert(heroc.pics.end(), hp->pics.begin(), hp->pics.end());
    heroc.pics3.insert(heroc.pics3.end(), hp->pics3.begin(), hp->pics3.end());
    profiledata pd{DataReader(kFile, doc).at("texts"), f};
    pd.namelimit = f->namelimit;
    pd.firstlockedpic = f->firstlockedpic;
    return pd;
}

void buildprofile(Object& hc, herochoice& heroc, const profiledata& pd, DataFiles& files, const StartScene& start) {
    Ref<herochoice> h(heroc);
    const std::vector<std::string>& titles = pd.file->titles;   // one per title, checked on read
    // The profile bar belongs to the idle screen, which the first tutorial screens cover.
    Object& p = heroc.idles->addChild("profile");
    heroc.shwowpic = p.addChild("shwowpic").add<Image>();
    heroc.showframe = p.addChild("showframe").add<Image>();
    heroc.showname = label(p, "name");
    label(p, "lvlcap", pd.text("level"));
    heroc.showlvl = label(p, "lvl");
    Object& bar = p.addChild("exp");
    heroc.expbar = bar.add<Image>();
    heroc.showexp = label(bar, "text");
    heroc.showvip = label(p, "showvip");
    Object& titleobs = p.addChild("titleobs");
    for (int i = 0; i < herochoice::kTitles; ++i)
        heroc.titleobs.emplace_back(hidden(titleobs, std::to_string(i)).add<Label>(titles[static_cast<size_t>(i)]).object());
    heroc.showqaz = ObjRef(hidden(p, "showqaz"));
    Object& lvlup = p.addChild("lvlup");
    heroc.lvlani = lvlup.add<Animation>();
    heroc.lvlsound = lvlup.add<AudioSource>();
    label(p, "bookscap", pd.text("books"));
    heroc.showbooks = label(p, "showbooks");
    label(p, "chestscap", pd.text("chests"));
    heroc.showchests = label(p, "showchests");

    // Profile card.
    Object& card = hidden(hc, "card");
    Object& lines = card.addChild("allshows");
    for (int i = 0; i < 6; ++i) heroc.allshows.emplace_back(label(lines, std::to_string(i)));
    heroc.allshows[2]->object().add<Image>("icon-power");   // the power beside its icon
    heroc.showz = card.addChild("showz").add<Image>();
    heroc.showz2 = card.addChild("showz2").add<Image>();
    closer(card, pd.text("close"));
    ObjRef cardref(card);
    button(p, "card", pd.text("card"), [h, cardref] {
        show(cardref);
        if (h) h->open();
    });

    // Customisation: track, pictures, frames, titles. The lists are made when the screen
    // is first shown or looked into; the locks are read through them.
    Object& cust = hidden(hc, "customise");
    heroc.showtxt = label(cust, "showtxt");
    button(cust, "nexttrack", pd.text("nexttrack"), tapto(h, [](herochoice& c) { c.changemusic(); }));
    buildCustomiseLists(cust, heroc, start, {pd.text("locked"), pd.text("frame"), pd.firstlockedpic, titles});
    closer(cust, pd.text("close"));
    ObjRef custref(cust);
    button(p, "customise", pd.text("customise"), [h, custref] {
        show(custref);
        if (h) h->openpics();
    });

    // Rename.
    Object& rn = hidden(hc, "namechange");
    heroc.namechange = ObjRef(rn);
    Object& in = rn.addChild("input2");
    heroc.input2 = in.add<InputField>();
    heroc.input2->characterLimit = pd.namelimit;
    label(in, "hint", pd.text("namehint"));
    heroc.freechanceob = ObjRef(rn.addChild("freechanceob"));
    heroc.freechanceob->add<Label>(pd.text("freerename"));
    heroc.paydias = ObjRef(hidden(rn, "paydias"));
    heroc.paydias->add<Label>(pd.text("paidrename"));
    button(rn, "ok", pd.text("changename"), tapto(h, [](herochoice& c) { c.changename2(); }));
    closer(rn, pd.text("close"));
    ObjRef rnref(rn);
    button(p, "rename", pd.text("rename"), [rnref] { show(rnref); });

    // The settings screen, from the hub.
    const std::string caption =
        DataReader("settings.json", files.load("settings.json")).at("captions").at("open").text();
    button(p, "settings", caption, [s = start.settingsob] { show(s); });
}

void buildtutorial(Object& hc, herochoice& heroc, const profiledata& pd, const StartScene& start) {
    Ref<herochoice> h(heroc);
    heroc.maintuts = ObjRef(hidden(hc, "maintuts"));

    // The first screens of a new player hold the hub until they are done. The character
    // choice and the naming are made when first shown or looked into: a player past them
    // never needs them.
    struct firsttexts {
        std::string chosen, namehint, confirmname, choose;
        int namelimit = 0;
    };
    const auto ft = std::make_shared<const firsttexts>(firsttexts{pd.text("chosen"), pd.text("namehint"),
                                                                  pd.text("confirmname"), pd.text("choose"),
                                                                  pd.namelimit});
    // The five starting heroes, the B-grade kinds 10 to 14, by their display names.
    std::vector<std::optional<std::string>> names;
    for (int q = 0; q < 5; ++q) {
        const size_t kind = static_cast<size_t>(10 + q);
        const bool known = start.bm && kind < start.bm->herotemplates.size() && start.bm->herotemplates[kind];
        names.push_back(known ? std::optional<std::string>(start.bm->herotemplates[kind]->heroname) : std::nullopt);
    }
    Object& cc = hidden(hc, "charchoice");
    cc.setBlocking(true);
    heroc.charchoice = ObjRef(cc);
    Object& nm = hidden(hc, "nameob");
    nm.setBlocking(true);
    heroc.nameob = ObjRef(nm);
    const ObjRef ccref(cc), nmref(nm);
    cc.deferChildren([h, ft, names, ccref, nmref](Object& panel) {
        if (!h) return;
        herochoice& c = *h;
        for (int q = 0; q < 5; ++q) {
            Object& b = panel.addChild("choice" + std::to_string(q));
            b.add<Button>(tapto(h, [q](herochoice& x) { x.choosechar(q); }));
            if (const auto& name = names[static_cast<size_t>(q)]) b.addChild("name").add<Label>(*name);
            c.obs.emplace_back(hidden(b, "obs"));
            c.obs.back()->add<Label>(ft->chosen);
        }
        Object& icons = panel.addChild("skills");
        for (int k = 0; k < 3; ++k) c.skills.emplace_back(icons.addChild(std::to_string(k)).add<Image>());
        Object& texts = panel.addChild("showksills");
        for (int k = 0; k < 3; ++k) c.showksills.emplace_back(label(texts, std::to_string(k)));
        c.shownama = label(panel, "shownama");
        Object& bars = panel.addChild("skills12");
        for (const char* stat : {"health", "attack", "defence", "speed"})
            c.skills12.emplace_back(bars.addChild(stat).add<Image>());
        button(panel, "ok", ft->choose, [ccref, nmref] {
            show(ccref, false);
            show(nmref);
        });
    });
    nm.deferChildren([h, ft](Object& panel) {
        if (!h) return;
        Object& in = panel.addChild("input");
        h->input = in.add<InputField>();
        h->input->characterLimit = ft->namelimit;
        label(in, "hint", ft->namehint);
        button(panel, "ok", ft->confirmname, tapto(h, [](herochoice& c) { c.changename(); }));
    });

    Object& tos = hidden(hc, "tos");
    tos.setBlocking(true);
    heroc.tos = ObjRef(tos);
    label(tos, "text", pd.text("terms"));
    ObjRef tosref(tos);
    button(tos, "accept", pd.text("accept"), [h, tosref] {
        show(tosref, false);
        if (h) h->startut();
    });

    // The guide's dialogue, page by page (texts from the panel label table): the welcome,
    // the walk through heroes, line-up and battle, summoning, and the farewell, whose
    // control ends the tutorial.
    Object& tut = hidden(hc, "tut");
    heroc.tut = ObjRef(tut);
    constexpr int kPageLines[] = {1, 14, 3, 1};
    constexpr int kPages = static_cast<int>(std::size(kPageLines));
    std::vector<ObjRef> pages;
    for (int p = 0; p < kPages; ++p) {
        Object& page = tut.addChild("page" + std::to_string(p));
        page.setActive(p == 0);
        pages.emplace_back(page);
    }
    ObjRef tutref(tut);
    Object& finish = hidden(tut, "finish");
    label(finish, "text");
    finish.add<Button>([h, tutref] {
        if (h) h->finishtuts();
        show(tutref, false);
    });
    const ObjRef finishref(finish);
    // The middle pages' lines and controls are made when each is first shown or looked into;
    // the first shows first, and the texts bind the last page's closing lines at once.
    for (int p = 0; p < kPages; ++p) {
        const bool last = p + 1 == kPages;
        const ObjRef from = pages[static_cast<size_t>(p)], to = last ? ObjRef() : pages[static_cast<size_t>(p + 1)];
        const auto make = [lines = kPageLines[p], last, almost = p + 2 == kPages, from, to, finishref](Object& page) {
            for (int l = 0; l < lines; ++l) label(page, "line" + std::to_string(l));
            if (last) {
                for (int c = 0; c < 3; ++c) label(page, "closing" + std::to_string(c));
                return;
            }
            button(page, "next", {}, [from, to, finishref, almost] {
                show(from, false);
                show(to);
                if (almost) show(finishref);
            }).addChild("text").add<Label>();
        };
        if (p == 0 || last)
            make(*from);
        else
            from->deferChildren(make);
    }
    heroc.rew = hc.addChild("rew").add<Animation>();

    Object& error = hidden(hc, "error");
    Animation& anim = error.add<Animation>();
    anim.clips["default"] = 2;
    anim.clips["check"] = 2;
    error.add<messagehide>();
    error.addChild("text").add<Label>();
    heroc.error = ObjRef(error);

    // The music player plays from the scene's start; the hub start pauses or switches it.
    AudioSource& music = hc.addChild("mainad").add<AudioSource>();
    music.loop = true;
    if (!heroc.clips.empty()) {
        music.clip = heroc.clips[0];
        music.volume = heroc.vols[0];
    }
    music.play();
    heroc.mainad = music;
}

void buildguide(guide& g, Object& bar, const profiledata& pd) {
    Object& go = g.object();
    for (int k = 0; k < guide::kGates; ++k) {
        Object& gate = go.addChild("gate" + std::to_string(k));
        g.locks.emplace_back(gate.addChild("locked"));
        g.unlocks.emplace_back(hidden(gate, "unlocked"));
    }
    Object& panel = hidden(go, "panel");
    // Heading and help above the rows; the hub's label table writes them.
    label(panel, "title");
    label(panel, "help");
    // Each row's marks, and the extra objects, are made when the panel is first shown or
    // looked into; the level checks show and hide them meanwhile.
    const Ref<guide> ref(g);
    g.lockas.reset(guide::kSteps, true);
    g.unlockas.reset(guide::kSteps, false);
    for (int k = 0; k < guide::kSteps; ++k) {
        const std::string lv = pd.text("step") + std::to_string(guide::kStepLevels[static_cast<size_t>(k)]);
        panel.addChild("step" + std::to_string(k))
            .deferChildren([ref, k, locked = lv + pd.text("steplocked"), open = lv + pd.text("stepopen")](Object& row) {
                const size_t at = static_cast<size_t>(k);
                ref->lockas.made(at, row.addChild("locked").add<Label>(locked).object());
                ref->unlockas.made(at, row.addChild("unlocked").add<Label>(open).object());
            });
    }
    g.extender.reset(8, false);
    panel.addChild("extender").deferChildren([ref](Object& extras) {
        for (size_t i = 0; i < 8; ++i) ref->extender.made(i, extras.addChild(std::to_string(i)));
    });
    closer(panel, pd.text("close"));
    ObjRef panelref(panel);
    Object& open = bar.addChild("guide");
    open.addChild("text").add<Label>(pd.text("guide"));
    Object& dot = hidden(open, "notfi");
    dot.add<Label>(pd.text("notice"));
    g.notfi = ObjRef(dot);
    // Looking at the guide clears the notice.
    ObjRef dotref(dot);
    open.add<Button>([panelref, dotref] {
        show(panelref);
        show(dotref, false);
    });
}

}  // namespace

void buildAccount(Scene& scene, const StartScene& start, database& db, mainhero& main, power& pw) {
    DataFiles& files = scene.engine().data();
    herochoice& heroc = *db.heroc;
    Object& mainob = *db.mainob;
    Object& hc = heroc.object();
    const profiledata pd = readprofile(heroc, files);

    heroc.data = db;
    heroc.server = start.server;
    heroc.local = start.local;
    heroc.checko = db.checko;
    heroc.yget = start.yget;
    heroc.purse = db.purse;
    heroc.lineuppower = [p = Ref<power>(pw)] { return p ? p->powerval : 0.0f; };
    // The hero catalogue answers the skill texts of the character choice.
    Ref<skillsdisc> catalogue;
    if (Object* c = mainob.child("skillsdisc")) catalogue = c->get<skillsdisc>();
    heroc.cardof = [m = Ref<mainhero>(main), catalogue, bm = start.bm](int kind) { return herocardof(m, catalogue, bm, kind); };
    heroc.addfirsthero = [r = db.heroinv, d = Ref<database>(db)](int kind) {
        if (r) addfirsthero(*r, d.get(), kind);
    };
    heroc.savetutorialhero = [r = db.heroinv, d = Ref<database>(db)] {
        if (r) savetutorialhero(*r, d.get());
    };

    heroc.idles = ObjRef(hc.addChild("idles"));
    buildtutorial(hc, heroc, pd, start);
    buildprofile(hc, heroc, pd, files, start);

    menus& tabs = mainob.addChild("menus").add<menus>();
    guide& g = mainob.addChild("guide").add<guide>();
    g.heroc = heroc;
    g.menus = tabs;
    g.openlineup = [m = Ref<mainhero>(main), r = db.heroinv, lu = db.lineup](bool defence) {
        if (m) m->open();
        if (defence) {
            if (r) r->gotodefense();
            if (lu) lu->opendefense();
        } else if (lu) {
            lu->open();
        }
    };
    g.lineupback = [m = Ref<mainhero>(main)] {
        if (!m) return;
        show(m->back1, false);
        show(m->back2);
    };
    g.backtoattack = [r = db.heroinv] {
        if (r) r->backtoattack();
    };
    g.closelineup = [lu = db.lineup] {
        if (lu) lu->close();
    };
    heroc.guide = g;
    buildguide(g, *heroc.idles, pd);
}

}  // namespace gm
