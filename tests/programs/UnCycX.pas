unit UnCycX;
interface
function XName: string;
implementation
uses UnCycY;
function XName: string;
begin
  Result := 'x sees ' + YName;
end;
begin
  trace('X ready');
end.
