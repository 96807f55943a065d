-- Turns the manual into the plain-text notes, for those who read them in
-- Notepad: the title and headings underlined as a text file shows them, the
-- pictures left out (their captions say nothing without them), links as
-- their text.

local function underline(text, char)
  return pandoc.RawBlock("plain", text .. "\n" .. string.rep(char, #text) .. "\n")
end

function Header(h)
  local text = pandoc.utils.stringify(h.content)
  if h.level == 1 then return underline(text, "=") end
  if h.level == 2 then return underline(text, "-") end
  return pandoc.Para(h.content)
end

-- A picture alone in its paragraph is a figure: the whole paragraph goes.
function Para(p)
  if #p.content == 1 and p.content[1].t == "Image" then return {} end
end

function Image(img) return {} end

function Link(l) return l.content end

function Pandoc(doc)
  local title = pandoc.utils.stringify(doc.meta.title or "")
  if title ~= "" then
    table.insert(doc.blocks, 1, underline(title, "="))
  end
  return doc
end
