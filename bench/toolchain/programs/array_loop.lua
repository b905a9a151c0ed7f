local a = {}
local sum = 0
for r = 1, 10 do
  for i = 1, 1000000 do
    a[i] = i
  end
  for i = 1, 1000000 do
    sum = sum + a[i]
  end
end
print(sum)
