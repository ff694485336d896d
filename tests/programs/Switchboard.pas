unit Switchboard;
interface
{$DEFINE FromUnit}
{$UNDEF TARVIC}
function Report: string;
implementation
function Report: string;
begin
  {$IFDEF FromUnit} Result := 'unit sees FromUnit'; {$ELSE} Result := 'unit lost FromUnit'; {$ENDIF}
  {$IFNDEF TARVIC} Result := Result + ', not TARVIC'; {$ENDIF}
  {$IFDEF FromProgram} Result := Result + ', sees FromProgram'; {$ENDIF}
end;
end.
