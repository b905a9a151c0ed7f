local t = {}
for i = 0, 99999 do
  t[#t + 1] = "line " .. i
end
local s = table.concat(t, "\n")
print(#t)
