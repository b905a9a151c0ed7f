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

void HeadlessWindowLayer::Made(const ObjectTarget& at, int height, Interpreter& vm)
{
    ObjectIds& objects = Objects(at.id);
    const int object = objects.Add();
    if (object < 0)
        vm.Fail(Messages::Fill(Messages::kRtTooManyObjects, {std::to_string(kMaxObjects)}));
    at.screen.pos.setY(at.screen.pos.y() + std::max(height, objects.space));
    vm.SetStat(object);
}

void HeadlessWindowLayer::RequireObject(const ObjectTarget& at, int object, Interpreter& vm)
{
    if (!Objects(at.id).Has(object))
        vm.Fail(Messages::Fill(Messages::kRtObjectId, {std::to_string(object)}));
}

void HeadlessWindowLayer::MakeButton(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    // The label must be one, as on a window.
    vm.LabelTarget(args[2]);
    Made(at, Objects(at.id).size.height(), vm);
}

void HeadlessWindowLayer::MakeInput(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Made(at, vm.IntArg(args, 2, Objects(at.id).size.height()), vm);
}

void HeadlessWindowLayer::MakeMesbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Made(at, vm.IntArg(args, 2, Objects(at.id).size.height()), vm);
}

void HeadlessWindowLayer::MakeChkbox(const ObjectTarget& at, std::span<Value>, Interpreter& vm)
{
    Made(at, Objects(at.id).size.height(), vm);
}

void HeadlessWindowLayer::MakeCombox(const ObjectTarget& at, std::span<Value>, Interpreter& vm)
{
    Made(at, Objects(at.id).size.height(), vm);
}

void HeadlessWindowLayer::MakeListbox(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Made(at, std::max(Objects(at.id).size.height(), vm.IntArg(args, 1, 100)), vm);
}

void HeadlessWindowLayer::SetObjectSize(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    ObjectIds& objects = Objects(at.id);
    objects.size = Size(std::max(1, vm.IntArg(args, 0, objects.size.width())),
                        std::max(1, vm.IntArg(args, 1, objects.size.height())));
    objects.space = std::max(0, vm.IntArg(args, 2, 0));
}

void HeadlessWindowLayer::SetObjectParameter(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    RequireObject(at, vm.IntArg(args, 0, 0), vm);
}

void HeadlessWindowLayer::SelectObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    const int object = vm.IntArg(args, 0, 0);
    if (object >= 0)
        RequireObject(at, object, vm);
}

void HeadlessWindowLayer::RemoveObjects(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    Objects(at.id).Clear(vm.IntArg(args, 0, 0), vm.IntArg(args, 1, -1));
}

void HeadlessWindowLayer::EnableObject(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    RequireObject(at, vm.IntArg(args, 0, 0), vm);
}

void HeadlessWindowLayer::SetObjectSkip(const ObjectTarget& at, std::span<Value> args, Interpreter& vm)
{
    RequireObject(at, vm.IntArg(args, 0, 0), vm);
}

void HeadlessWindowLayer::SetButtonPicture(const ObjectTarget&, std::span<Value> args, Interpreter& vm)
{
    const int from = vm.IntArg(args, 0, -1);
    if (from > ScreenSet::kMaxId)
        vm.Fail(Messages::Fill(Messages::kRtScreenId, {std::to_string(from), std::to_string(ScreenSet::kMaxId)}));
}

} // namespace hsp
