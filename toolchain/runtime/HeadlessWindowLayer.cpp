#include "HeadlessWindowLayer.h"

#include "Interpreter.h"
#include "Messages.h"

#include <algorithm>

namespace hsp {

int HeadlessWindowLayer::ObjectIds::Add()
{
    if (static_cast<int>(present.size()) >= kMaxObjects)
        return -1;
    present.push_back(true);
    return static_cast<int>(present.size()) - 1;
}

bool HeadlessWindowLayer::ObjectIds::Has(int id) const
{
    return id >= 0 && id < static_cast<int>(present.size()) && present[static_cast<std::size_t>(id)];
}

void HeadlessWindowLayer::ObjectIds::Clear(int from, int last)
{
    const int end = last < 0 ? static_cast<int>(present.size()) - 1 : std::min(last, static_cast<int>(present.size()) - 1);
    for (int id = std::max(0, from); id <= end; ++id)
        present[static_cast<std::size_t>(id)] = false;
    // Ids are handed out again once every object after them is gone.
    while (!present.empty() && !present.back())
        present.pop_back();
}

bool HeadlessWindowLayer::RunObjectCommand(hsp::BuiltinCommand command, int id, Screen& screen, ScreenSet&,
                                           std::span<Value> args, Interpreter& vm)
{
    using C = hsp::BuiltinCommand;
    ObjectIds& objects = Objects(id);
    const auto made = [&](int height) {
        const int object = objects.Add();
        if (object < 0)
            vm.Fail(Messages::Fill(Messages::kRtTooManyObjects, {std::to_string(kMaxObjects)}));
        screen.pos.setY(screen.pos.y() + std::max(height, objects.space));
        vm.SetStat(object);
    };
    const auto known = [&](int object) {
        if (!objects.Has(object))
            vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
    };
    switch (command) {
    case C::Button:
        // The label must be one, as on a window.
        vm.LabelTarget(args[2]);
        made(objects.size.height());
        return true;
    case C::Input:
    case C::Mesbox:
        made(vm.IntArg(args, 2, objects.size.height()));
        return true;
    case C::Chkbox:
    case C::Combox:
        made(objects.size.height());
        return true;
    case C::Listbox:
        made(std::max(objects.size.height(), vm.IntArg(args, 1, 100)));
        return true;
    case C::Objsize:
        objects.size = Size(std::max(1, vm.IntArg(args, 0, objects.size.width())),
                            std::max(1, vm.IntArg(args, 1, objects.size.height())));
        objects.space = std::max(0, vm.IntArg(args, 2, 0));
        return true;
    case C::Objprm:
    case C::Objenable:
    case C::Objskip:
        known(vm.IntArg(args, 0, 0));
        return true;
    case C::Objsel: {
        const int object = vm.IntArg(args, 0, 0);
        if (object >= 0)
            known(object);
        return true;
    }
    case C::Clrobj:
        objects.Clear(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, -1));
        return true;
    case C::Objmode:
    case C::Objcolor:
        return true;
    case C::Objimage: {
        const int from = vm.IntArg(args, 0, -1);
        if (from > ScreenSet::kMaxId)
            vm.Fail(Messages::Fill(Messages::kRtScreenId, {std::to_string(from), std::to_string(ScreenSet::kMaxId)}));
        return true;
    }
    default:
        return false;
    }
}

} // namespace hsp
