#include "TutorialScript.h"

namespace hsptest {

namespace {

class Writer {
public:
    void Line(int tabs, const std::string& text)
    {
        m_text += std::string(static_cast<std::size_t>(tabs), '\t') + text + "\r\n";
    }
    // A pasted block: each code line preceded by an empty line.
    void Block(const std::vector<std::pair<int, std::string>>& lines)
    {
        for (const auto& [tabs, text] : lines) {
            m_text += "\r\n";
            Line(tabs, text);
        }
    }
    // A template line, with the empty line that separates it from the one before.
    void Template(int tabs, const std::string& text, bool first = false)
    {
        if (!first)
            m_text += "\r\n";
        Line(tabs, text);
    }
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

std::string Hsid(std::size_t n)
{
    return "hsid(" + std::to_string(n) + ")";
}

} // namespace

std::string BuildTutorialScript(const TutorialPlan& plan)
{
    Writer w;
    w.Template(0, "#include \"e3dhsp3.as\"", true);
    w.Template(0, "#module");
    w.Template(0, "#deffunc waitbyfps int p1, var fps");
    w.Template(1, "E3DWaitbyFPS@ p1, fps");
    w.Template(1, "await 0");
    w.Template(1, "return");
    w.Template(0, "#global");
    w.Template(1, "dim keybuf, 256");
    w.Template(1, "sdim pathbuf, 2048, 2");
    w.Template(1, "screen 0, 640, 480, 1");
    w.Template(1, "title \"Morsilo Studio for HSP3\"");
    w.Template(1, "E3DInit 0, -1, 0, 16, 0, scid1");
    const auto& objs = plan.objects;
    for (std::size_t n = 0; n < objs.size(); ++n) {
        const auto& o = objs[n];
        w.Block({{1, "pathbuf.0 = dir_cur+\"\\\\Jersey.sig\""},
                 {1, "E3DSigLoad pathbuf.0, " + Hsid(n)},
                 {1, "E3DSetPos " + Hsid(n) + ", " + std::to_string(o.x) + ", " + std::to_string(o.y) + ", " +
                         std::to_string(o.z)},
                 {1, "E3DRotateY " + Hsid(n) + ", " + std::to_string(o.degY)}});
    }
    for (std::size_t n = 0; n < objs.size(); ++n)
        if (objs[n].animation)
            w.Block({{1, "pathbuf.0 = dir_cur + \"\\\\Walk.qua\""},
                     {1, "E3DAddMotion " + Hsid(n) + ", pathbuf.0, motid1, framemax1"},
                     {1, "E3DSetMotionKind " + Hsid(n) + ", motid1"}});
    if (plan.ground)
        w.Block({{1, "E3DLoadMQOFileAsGround  dir_cur+\"\\\\Ground.mqo\",1,ghsid(0)"}});
    if (plan.music)
        w.Block({{1, "mmload dir_cur+\"\\\\Bgm.mp3\", 1, 1"}, {1, "mmplay 1"}});
    w.Template(1, "chkfps1 = 0");
    w.Template(0, "*main");
    w.Template(1, "E3DGetKeyboardState keybuf");
    if (plan.followCamera >= 0) {
        const std::string c = Hsid(static_cast<std::size_t>(plan.followCamera));
        w.Block({{1, "E3DGetPos " + c + ",posX,posY,posZ"},
                 {1, "E3DSetCameraPos posX+2000, posY + 1000, posZ - 2000"},
                 {1, "E3DSetCameraDeg 225.0, -10.0"}});
    } else {
        w.Template(1, "E3DSetCameraPos 0.0, 800.0, -2000.0");
        w.Template(1, "E3DSetCameraDeg 180.0, -10.0");
    }
    for (std::size_t n = 0; n < objs.size(); ++n)
        if (objs[n].animation)
            w.Block({{1, "E3DSetNewPose " + Hsid(n) + ", frameno" + std::to_string(n)}});
    for (std::size_t n = 0; n < objs.size(); ++n)
        if (objs[n].collision) {
            const std::string c = Hsid(n);
            w.Block({{1, "foreach hsid"},
                     {2, "if ( hsid(cnt) == null || " + c + " == hsid(cnt) ) : continue"},
                     {2, "E3DChkConflict2 " + c + ", -1, hsid(cnt), -1, confflag, confstat"},
                     {2, "if (confflag != 0){"},
                     {3, "mmload dir_cur+\"\\\\Catch.wav\", 2, 2"},
                     {3, "mmplay 2"},
                     {3, "E3DSetPos hsid(cnt), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)"},
                     {2, "}"},
                     {1, "loop"}});
        }
    for (std::size_t n = 0; n < objs.size(); ++n)
        if (objs[n].randomWalk)
            w.Block({{1, "E3DPosForward " + Hsid(n) + ", " + std::to_string(objs[n].walkSpeed)},
                     {1, "E3DRotateY " + Hsid(n) + ", rnd(10)-rnd(10)"}});
    if (plan.range) {
        w.Block({{1, "foreach hsid"},
                 {2, "if ( hsid(cnt) == null ):continue"},
                 {2, "E3DGetPos hsid(cnt),posX,posY,posZ"},
                 {2, "if ( posX < -5000 ) : posX = -4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                 {2, "if ( posX > 5000 ) : posX = 4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                 {2, "if ( posZ < -5000 ) : posZ = -4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                 {2, "if ( posZ > 5000 ) : posZ = 4900 : E3DRotateY hsid(cnt), rnd(60)+150"},
                 {2, "E3DSetPos hsid(cnt), posX, posY, posZ"},
                 {1, "loop"}});
    }
    // Newer keyboard blocks are pasted above older ones.
    for (std::size_t k = objs.size(); k > 0; --k) {
        const std::size_t n = k - 1;
        if (!objs[n].keyboard)
            continue;
        const std::string c = Hsid(n);
        w.Block({{1, "if keybuf.VK_UP = 1 : E3DPosForward " + c + ", 10"},
                 {1, "if keybuf.VK_DOWN = 1 : E3DPosForward " + c + ", -10"},
                 {1, "if keybuf.VK_LEFT = 1 : E3DRotateY " + c + ", -5"},
                 {1, "if keybuf.VK_RIGHT = 1 : E3DRotateY " + c + ", 5"}});
    }
    w.Template(1, "E3DBeginScene scid1");
    for (std::size_t n = 0; n < objs.size(); ++n) {
        const std::string frame = objs[n].animation ? "frameno" + std::to_string(n) : "0";
        w.Block({{2, "E3DChkInView scid1, " + Hsid(n)}, {2, "E3DRender scid1, " + Hsid(n) + ", 0, " + frame + ", 0"}});
    }
    if (plan.ground)
        w.Block({{2, "E3DChkInView scid1, ghsid(0)"}, {2, "E3DRender scid1, ghsid(0), 0, 0, 0"}});
    w.Template(1, "E3DEndScene");
    w.Template(1, "E3DPresent scid1");
    if (plan.ground && plan.standOnGround)
        w.Block({{1, "foreach hsid"},
                 {2, "if ( hsid(cnt) == null ):continue"},
                 {2, "E3DChkConfGround hsid(cnt), ghsid(0), 1, 1000.0, -5000.0, result1, adjustx1, adjusty1, adjustz1, nx1, ny1, nz1"},
                 {2, "if ( result1 != 0 ) : E3DSetPos hsid(cnt), adjustx1, adjusty1, adjustz1"},
                 {1, "loop"}});
    w.Template(1, "waitbyfps 60, chkfps1");
    w.Template(1, "goto *main");
    w.Template(0, "*bye");
    w.Template(1, "E3DBye");
    w.Template(1, "end");
    return w.Text();
}

} // namespace hsptest
